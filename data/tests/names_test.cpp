// The sorted names and places files: the name order, saving, inserting and deleting.
#include "data/names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/places.h"
#include "platform/host.h"
#include "util/real48.h"

namespace fs = std::filesystem;

namespace {

TEST(CompareNames, OrderOfBothDataFiles) {
    struct Case {
        std::string key, other;
        int expected;
    };
    const Case cases[] = {
        {"M\x81ller", "m\x81ller", 0},  // German upper-casing: ü equals Ü
        {"M\x9Aller", "m\x81ller", 0},
        {"Zorn",
         "\x8E"
         "rger",
         1},  // Ä (142) after every Z
        {"\x9A"
         "ber",
         "\x8E"
         "rger",
         -1},
        {"\xE1",
         "\x9A"
         "ber",
         -1},                       // ß (225) after Ü
        {"Anna", "Anna Maria", 1},  // a prefix sorts first
        {"Anna Maria", "Anna", -1},
        {"A B", "AB", 1},  // a blank before every letter
        {"Berta", "Anna", -1},
        {"", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data::CompareNames(c.key, c.other), c.expected) << c.key << " / " << c.other;
}

class DataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::InitMachine({});
        dir_ = fs::temp_directory_path() / ("orx_data_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        names_ = (dir_ / "ORX.KXN").string();
        places_ = (dir_ / "ORX.KXO").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    static data::Birth Person(std::string_view name, double jd = 2440000.5) {
        data::Birth b{};
        b.Name = name;
        b.JulianDay = util::ToReal48(jd);
        b.Zone = 1;
        b.Place.Name = "Kassel";
        return b;
    }
    template <typename Record>
    static std::vector<Record> ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(bytes.size() % sizeof(Record), 0u);
        std::vector<Record> records(bytes.size() / sizeof(Record));
        std::memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
        return records;
    }
    std::vector<std::string> NamesInFile() const {
        std::vector<std::string> out;
        for (const auto& b : ReadAll<data::Birth>(names_)) out.push_back(b.Name.str());
        return out;
    }

    fs::path dir_;
    std::string names_, places_;
};

TEST_F(DataFiles, SaveNameCreatesInsertsInOrderAndOverwritesEqualNames) {
    for (const char* n : {"Meier", "Albers", "Zander", "Kurz", "meier"})
        ASSERT_TRUE(data::SaveName(names_, Person(n), false));
    EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"Albers", "Kurz", "Meier", "Zander"}));

    // MÜLLER onto Müller: the stored spelling stays, every other field is new.
    ASSERT_TRUE(data::SaveName(names_, Person("M\x81ller", 1.0), false));
    ASSERT_TRUE(data::SaveName(names_, Person("M\x9ALLER", 2.0), false));
    const auto records = ReadAll<data::Birth>(names_);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[3].Name.str(), "M\x81ller");
    EXPECT_EQ(util::ToDouble(records[3].JulianDay), 2.0);
}

TEST_F(DataFiles, FindNameReportsTheNeighbourWithoutAMatch) {
    for (const char* n : {"Berta", "Dora", "Fritz"}) ASSERT_TRUE(data::SaveName(names_, Person(n), false));
    struct Case {
        std::string name;
        bool found;
        int32_t position;
        std::string after;  // the name as the search leaves it: the stored spelling on a match
    };
    for (const Case& c : {Case{"DORA", true, 1, "Dora"}, Case{"Anton", false, -1, "Anton"},
                          Case{"C\x84sar", false, 0, "C\x84sar"}, Case{"Emil", false, 1, "Emil"},
                          Case{"Zeno", false, 2, "Zeno"}, Case{"fritz", true, 2, "Fritz"}}) {
        data::Name name(c.name);
        const data::FindResult r = data::FindName(names_, name);
        EXPECT_EQ(r.found, c.found) << c.name;
        EXPECT_EQ(r.position, c.position) << c.name;
        EXPECT_EQ(name.str(), c.after);
    }
    data::Name missing("Dora");
    EXPECT_FALSE(data::FindName(names_ + ".none", missing).found);
}

TEST_F(DataFiles, EmptyFileTakesTheRecordAtIndexZero) {
    std::ofstream(names_).close();
    ASSERT_TRUE(data::SaveName(names_, Person("Otto"), false));
    EXPECT_EQ(NamesInFile(), std::vector<std::string>{"Otto"});
}

// More than one block of 256 records: the whole tail moves up by one record, in order.
TEST_F(DataFiles, InsertInFrontMovesEveryBlock) {
    std::vector<std::string> expected;
    {
        std::ofstream out(names_, std::ios::binary);
        for (int i = 0; i < 600; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "N%04d", i);
            expected.push_back(name);
            const data::Birth b = Person(name, i);
            out.write(reinterpret_cast<const char*>(&b), sizeof b);
        }
    }
    ASSERT_TRUE(data::SaveName(names_, Person("A"), false));
    ASSERT_TRUE(data::SaveName(names_, Person("N0300x"), false));
    expected.insert(expected.begin() + 301, "N0300x");
    expected.insert(expected.begin(), "A");
    EXPECT_EQ(NamesInFile(), expected);
    EXPECT_EQ(util::ToDouble(ReadAll<data::Birth>(names_)[600].JulianDay), 598.0)
        << "other fields move along";
}

TEST_F(DataFiles, DeleteRemovesExactlyOneRecord) {
    for (const char* n : {"Berta", "Dora", "Fritz"}) ASSERT_TRUE(data::SaveName(names_, Person(n), false));
    ASSERT_TRUE(data::SaveName(names_, Person("fritz"), true));
    EXPECT_EQ(NamesInFile(), (std::vector<std::string>{"Berta", "Dora"}));
    ASSERT_TRUE(data::SaveName(names_, Person("Berta"), true));
    EXPECT_EQ(NamesInFile(), std::vector<std::string>{"Dora"});
    EXPECT_FALSE(data::SaveName(names_, Person("Nobody"), true));
    ASSERT_TRUE(data::SaveName(names_, Person("Dora"), true));
    EXPECT_EQ(fs::file_size(names_), 0u);
}

TEST_F(DataFiles, FullFileAndShortMemoryRefuseTheSave) {
    std::ofstream(places_).close();
    fs::resize_file(fs::path(places_), 36 * 32767);  // 32767 places: full
    data::Place p{};
    p.Name = "Kassel";
    EXPECT_FALSE(data::SavePlace(places_, p));
    EXPECT_EQ(fs::file_size(places_), 36u * 32767);

    platform::MachineOptions small;
    small.heap_bytes = 20 * 1024;  // less than one block buffer
    platform::InitMachine(small);
    EXPECT_FALSE(data::SaveName(names_, Person("Otto"), false));
    EXPECT_FALSE(fs::exists(names_));
}

TEST_F(DataFiles, SavePlaceOverwritesWithTheNameAsTyped) {
    auto place = [](std::string_view name, double lat) {
        data::Place p{};
        p.Name = name;
        p.Latitude = util::ToReal48(lat);
        return p;
    };
    for (auto p : {place("Melsungen/D", 51.1), place("Irgendwo", 48.16), place("Kassel", 51.3),
                   place("irgendwo", 48.5)})
        ASSERT_TRUE(data::SavePlace(places_, p));
    const auto records = ReadAll<data::Place>(places_);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].Name.str(), "irgendwo");
    EXPECT_EQ(util::ToDouble(records[0].Latitude), 48.5);
    EXPECT_EQ(records[1].Name.str(), "Kassel");
    EXPECT_EQ(records[2].Name.str(), "Melsungen/D");
}

}  // namespace
