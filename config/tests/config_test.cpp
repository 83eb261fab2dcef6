// The configuration record: its stored layout and defaults, the start preparation, and
// writing it back into a program file.
#include "config/config.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "config/tests/moment_cases.h"
#include "platform/host.h"
#include "util/real48.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the raw object, bytes behind the strings' lengths included, so a comparison covers the
// whole stored record and not just its readable values.
Bytes RecordBytes(const config::ConfigRecord& c) {
    const auto* p = reinterpret_cast<const uint8_t*>(&c);
    return Bytes(p, p + sizeof c);
}

// The stored form of a string: a length byte, then the characters, without padding up to the
// field's size. "99" gives the three bytes 2, '9', '9'.
Bytes Text(std::string_view s) {
    Bytes b(s.size() + 1);
    b[0] = static_cast<uint8_t>(s.size());
    std::copy(s.begin(), s.end(), b.begin() + 1);
    return b;
}

// Rounds with the run-time conversion, while the defaults go through the compile-time one in
// config.cpp, so equal bytes also show that the two agree.
Bytes Real(double v) {
    const util::Real48 r = util::ToReal48(v);
    return Bytes(r.bytes.begin(), r.bytes.end());
}

// The n low bytes of v, lowest first: 22803 is 0x5913, so Le(22803, 2) gives 0x13, 0x59.
Bytes Le(uint32_t v, int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return b;
}

// The record as the stored format lays it out, written down independently of the struct.
Bytes ExpectedDefaults() {
    // Starts at zero, so a byte that no put below reaches is expected to be 0, such as a string
    // field's rest and the slots' comments.
    Bytes image(config::kConfigSize, 0);
    // Does not check the range: offset plus the number of bytes must stay within the 1053 bytes.
    // The last put, one byte at 1052, just fits.
    auto put = [&image](std::size_t offset, const Bytes& bytes) {
        std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    // The distances are those of a Birth record. Its place starts at 31, so latitude and
    // longitude, 24 and 30 bytes into the place, land at 55 and 61.
    auto slot = [&](std::size_t at, std::string_view name, double jd, uint8_t zone, std::string_view place,
                    double lat, double lon) {
        put(at, Text(name));
        put(at + 24, Real(jd));
        put(at + 30, {zone});
        put(at + 31, Text(place));
        put(at + 55, Real(lat));
        put(at + 61, Real(lon));
    };
    put(0, Text("KX_Cfg"));
    put(7, Le(22803, 2));
    put(9, Le(14, 2));
    put(11, Le(32767, 4));
    put(19, {62});
    put(65, Text("A:\\"));
    put(145, Text("C:\\TMP\\KXD\\"));
    put(225, Text("NAMEN"));
    slot(319, "Max Mustermann", 2429222.1, 0, "Irgendwo", 48.16, 8.31);
    slot(458, "Standort", 2449423.4788, 1, "Melsungen/D", 51.13333, 9.53333);
    slot(597, "Max Mustermann", 2429222.1, 0, "Irgendwo", 48.16, 8.31);
    slot(736, "Standort", 2432222.4, 1, "Melsungen/D", 51.13333, 9.53333);
    // Four neighbouring one-byte fields: the two colour attributes, printer port and printer type,
    // at 875 to 878.
    put(875, {0x1F, 0x1F, 1, 99});
    put(879, Real(7.0));
    // Life point switches, house system, one unnamed byte and, at 888, the base orb of 5 degrees.
    put(885, {3, 'P', 5, 5});
    // 24 percentages in a row: the 11 aspects at 889 to 899, then the 13 chart points at 900 to
    // 912.
    for (int i = 889; i < 913; ++i) image[i] = 100;
    put(915, {10, 8, 5, 5, 5, 5, 5, 4, 4, 4, 3, 10, 7});
    put(928, Text("01"));
    put(931, Text("99"));
    put(940, {23, 28, 33});
    put(943, Text("VOZ.EXE"));
    put(974, {82});
    put(977, {9});
    put(978, Text("DIZ.EXE"));
    put(1009, Text("?"));
    put(1041, {128, 37, 69, 7, 1});
    put(1046, Le(100, 2));
    put(1048, Le(100, 2));
    put(1050, Le(100, 2));
    put(1052, {1});
    return image;
}

// Opening at the end makes tellg return the file's size. The path must name a readable file, since
// a failed open gives -1 there, which is no usable size.
Bytes ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

TEST(ConfigRecord, DefaultImageIsByteExact) {
    const Bytes expected = ExpectedDefaults();
    const Bytes actual = RecordBytes(config::DefaultConfig());
    // EXPECT rather than ASSERT, so that one run reports each differing offset.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "byte at offset " << i;
}

TEST(ConfigRecord, FieldsReadTheStoredValues) {
    const config::ConfigRecord& c = config::DefaultConfig();
    EXPECT_EQ(c.Magic.view(), "KX_Cfg");
    EXPECT_EQ(c.DiskFreeThreshold.get(), 32767);
    EXPECT_EQ(c.WheelScale.get(), 100);
    EXPECT_DOUBLE_EQ(util::ToDouble(c.YearsPerHouse), 7.0);
    // The date lies between 2^21 and 2^22, where 39 mantissa bits give steps of 2^-18, about
    // 3.8e-6 days. Rounding alone can therefore shift it by about 1.9e-6.
    EXPECT_NEAR(util::ToDouble(c.Moment.JulianDay), 2449423.4788, 4e-6);  // 39 mantissa bits
    EXPECT_NEAR(util::ToDouble(c.Location.Place.Latitude), 51.13333, 1e-9);
    EXPECT_EQ(c.Location.Place.Name.view(), "Melsungen/D");
}

TEST(ConfigRecord, LittleEndianFieldsKeepTheirSign) {
    util::Le32 v;
    v.set(-1);
    EXPECT_EQ(v.bytes, (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(v.get(), -1);
    v.set(0x12345678);
    EXPECT_EQ(v.bytes, (std::array<uint8_t, 4>{0x78, 0x56, 0x34, 0x12}));
}

// The test program carries the record like the real one: its bytes in the file equal the defaults.
TEST(ConfigRecord, ProgramFileCarriesTheInitialImage) {
    const std::string exe = fs::read_symlink("/proc/self/exe");
    const int64_t offset = platform::ProgramFileOffset(config::ConfigPointer(), config::kConfigSize, exe);
    // Stops here on -1, the answer for data without a place in the file, before the offset is used
    // to form iterators.
    ASSERT_GT(offset, 0);
    const Bytes file = ReadFileBytes(exe);
    ASSERT_LE(static_cast<std::size_t>(offset) + config::kConfigSize, file.size());
    const Bytes stored(file.begin() + offset,
                       file.begin() + offset + static_cast<int64_t>(config::kConfigSize));
    // Compares the bytes in the file, so changes that other tests make to the record in memory do
    // not matter.
    EXPECT_EQ(stored, ExpectedDefaults());
}

TEST(ConfigRecord, StartPreparation) {
    platform::InitMachine({});
    uint8_t* area = platform::InterApplicationArea();
    const uint8_t before[4] = {1, 2, 3, 4};
    std::memcpy(area, before, 4);

    config::ConfigRecord& c = *config::ConfigPointer();
    // The record is one object shared by all tests of the process, so it is put back at the end.
    const config::ConfigRecord saved = c;
    c.Subject.Name = "Erika Beispiel";
    // Zone and port get values other than 1, or their reset by PrepareMomentSlot would not show.
    c.Location.Zone = 5;
    c.PrinterPort = 2;
    c.Location.Place.Name = "Kassel";

    config::PublishConfig();
    EXPECT_NE(std::memcmp(area, before, 4), 0) << "the record's address is published";
    EXPECT_EQ(c.SubjectCopy.Name.view(), "Erika Beispiel");

    config::StoreProgramDir(std::string(100, 'd'));
    EXPECT_EQ(c.ProgramDir.view(), std::string(79, 'd'));

    config::PrepareMomentSlot();
    EXPECT_EQ(c.PrinterPort, 1);
    EXPECT_EQ(c.Location.Zone, 1);
    // The moment slot is the location as saved: the zone is reset after the copy.
    EXPECT_EQ(c.Moment.Zone, 5);
    // After the copy only the location's zone was changed. Evening it out lets one comparison
    // cover the whole slot, the changed place name included.
    c.Moment.Zone = 1;
    EXPECT_EQ(std::memcmp(&c.Moment, &c.Location, sizeof c.Moment), 0);

    config::RestoreInterApplicationPointer();
    EXPECT_EQ(std::memcmp(area, before, 4), 0);
    c = saved;
}

// A subject or location slot with a moment outside the program's range starts from its
// default; the slots' other fields are not looked at.
TEST(ConfigRecord, ChartSlotsOutsideTheRangeStartFromTheirDefaults) {
    platform::InitMachine({});
    config::ConfigRecord& c = *config::ConfigPointer();
    const config::ConfigRecord saved = c;
    const config::ConfigRecord& defaults = config::DefaultConfig();
    for (const config_test::MomentCase& m : config_test::MomentCases()) {
        SCOPED_TRACE(m.what);
        // Pointers to members let the same checks run on both slots, one slot altered at a time.
        for (config::Birth config::ConfigRecord::*slot :
             {&config::ConfigRecord::Subject, &config::ConfigRecord::Location}) {
            // Drops what the previous round left, so only the slot under test differs from the
            // saved record.
            c = saved;
            (c.*slot).Name = "Erika Beispiel";
            (c.*slot).JulianDay = m.julian_day;
            (c.*slot).Place.Latitude = util::ToReal48(1e30);
            config::PublishConfig();
            // Needed in every round: a second PublishConfig without it would keep the published
            // address as the pointer to restore.
            config::RestoreInterApplicationPointer();
            // The latitude of 1e30 must not matter: with a moment in range, name and moment stay
            // as set.
            if (m.in_range) {
                EXPECT_EQ((c.*slot).Name.view(), "Erika Beispiel");
                EXPECT_EQ((c.*slot).JulianDay, m.julian_day);
            } else {
                // The whole slot is replaced, so the changed name and latitude must be gone too,
                // not just the moment.
                EXPECT_EQ(std::memcmp(&(c.*slot), &(defaults.*slot), sizeof(config::Birth)), 0);
            }
            // Holds whether or not the subject was replaced, because the copy is taken after the
            // range check.
            EXPECT_EQ(std::memcmp(&c.SubjectCopy, &c.Subject, sizeof(config::Birth)), 0);
        }
    }
    c = saved;
}

// A copy of this test program in a directory of its own stands for the program file.
class ProgramImage : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep test programs running side by side out of each other's
        // directories.
        dir_ = fs::temp_directory_path() / ("orx_image_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        program_ = dir_ / "orx";
        fs::copy_file("/proc/self/exe", program_);
        // The owner needs the execute bit, as one test starts the copy. The mode is also the one
        // expected to survive a rewrite.
        fs::permissions(program_, fs::perms(0750));
        // An old modification time, so that a rewrite shows within the clock's granularity.
        fs::last_write_time(program_, fs::file_time_type::clock::now() - std::chrono::hours(24));
        platform::MachineOptions options;
        options.program_path = program_.string();
        platform::InitMachine(options);
        saved_ = *config::ConfigPointer();
        // The record's address comes from the running program and the offset from the copy, which
        // works because the two files are identical.
        offset_ =
            platform::ProgramFileOffset(config::ConfigPointer(), config::kConfigSize, program_.string());
        // A fatal failure in SetUp skips the test's body, while TearDown still runs and cleans up.
        ASSERT_GT(offset_, 0);
    }
    void TearDown() override {
        *config::ConfigPointer() = saved_;
        // A test may leave the directory without write permission, and then its entries could not
        // be removed by an ordinary user.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
        // Drops the program path, which names a file that has just been deleted.
        platform::InitMachine({});
    }
    // Reads the file anew on each call, so it shows what a save has written. offset_ stays valid
    // as long as the rewrite keeps the file's layout.
    Bytes StoredRecord() const {
        const Bytes file = ReadFileBytes(program_);
        return Bytes(file.begin() + offset_,
                     file.begin() + offset_ + static_cast<int64_t>(config::kConfigSize));
    }
    // The directory starts with the program alone, so a second entry is something a save left
    // behind.
    std::vector<fs::path> Entries() const { return {fs::directory_iterator(dir_), fs::directory_iterator()}; }

    // The save as an unprivileged user would run it (the tests may run as root, which
    // writes anywhere); 1 for success, 0 for failure.
    int SaveAsUnprivileged() {
        if (geteuid() != 0)
            return config::SaveConfigurationIntoProgramFile(config::ConfigPointer(), config::kConfigSize);
        // Giving up root cannot be undone, so it happens in a child. The child works on its own
        // copy of memory, and the record of the test process stays untouched.
        const pid_t child = fork();
        if (child == 0) {
            // The order matters: groups and group id go first, since after setuid the process may
            // no longer change them.
            bool ok = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
            ok = ok && config::SaveConfigurationIntoProgramFile(config::ConfigPointer(), config::kConfigSize);
            // _exit leaves without running exit handlers or flushing output buffers inherited from
            // the parent, which would print the test output twice.
            _exit(ok ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal gives -1, which matches neither success nor failure of the
        // save.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_, program_;
    config::ConfigRecord saved_;
    int64_t offset_ = 0;
};

TEST_F(ProgramImage, SaveWritesTheRecordAndTheNextStartLoadsIt) {
    config::ConfigRecord& c = *config::ConfigPointer();
    // Both values differ from the defaults, 32767 and Placidus, so a start that found the old
    // image would fail the check in the copy.
    c.DiskFreeThreshold.set(26383);
    c.HouseSystem = config::kHouseSystemKoch;
    const auto mtime = fs::last_write_time(program_);

    ASSERT_TRUE(config::SaveConfigurationIntoProgramFile(&c, config::kConfigSize));
    // Compared after the save, which also reads the stored bytes back into c.
    EXPECT_EQ(StoredRecord(), RecordBytes(c));
    EXPECT_EQ(fs::status(program_).permissions(), fs::perms(0750));
    EXPECT_NE(fs::last_write_time(program_), mtime);
    EXPECT_EQ(Entries().size(), 1u) << "no temporary file left";

    // The rewritten program starts and finds the saved values in its record.
    const std::string command = "ORX_EXPECT_THRESHOLD=26383 " + program_.string() +
                                " --gtest_filter=ConfigRecord.SavedStateWasLoaded 2>&1";
    std::string output;
    FILE* run = popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    char chunk[4096];
    while (std::size_t n = std::fread(chunk, 1, sizeof chunk, run)) output.append(chunk, n);
    // Exit status 0 is not enough: a skipped test, or a filter that matches nothing, ends with 0
    // as well. Hence the search for the test's OK line.
    EXPECT_EQ(pclose(run), 0) << output;
    EXPECT_NE(output.find("[       OK ] ConfigRecord.SavedStateWasLoaded"), std::string::npos) << output;
}

// Runs only inside a rewritten copy (see above).
TEST(ConfigRecord, SavedStateWasLoaded) {
    const char* expected = std::getenv("ORX_EXPECT_THRESHOLD");
    if (expected == nullptr) GTEST_SKIP() << "runs inside a rewritten program file";
    EXPECT_EQ(config::ConfigPointer()->DiskFreeThreshold.get(), std::atoi(expected));
    EXPECT_EQ(config::ConfigPointer()->HouseSystem, config::kHouseSystemKoch);
}

TEST_F(ProgramImage, ReadBackReplacesTheRecordWithTheStoredBytes) {
    // Bytes behind a string's length carry no meaning but are stored and read back as they are.
    config::ConfigRecord& c = *config::ConfigPointer();
    // Far behind the 5 characters of the default text. The length byte comes first, so chars[70]
    // is byte 71 of the field and byte 296 of the record.
    c.unused225.chars[70] = 'x';
    ASSERT_TRUE(config::SaveConfigurationIntoProgramFile(&c, config::kConfigSize));
    EXPECT_EQ(c.unused225.chars[70], 'x');
    EXPECT_EQ(StoredRecord()[225 + 71], 'x');
}

TEST_F(ProgramImage, WrongMagicLeavesEverythingAsItWas) {
    {
        // Opening for both reading and writing keeps the file's contents; for writing alone it
        // would be emptied. The inner block closes the stream, so the change is on file before it
        // is read again.
        std::fstream f(program_, std::ios::in | std::ios::out | std::ios::binary);
        // Skips the length byte and hits the first letter of the magic.
        f.seekp(offset_ + 1);
        f.put('Q');
    }
    const Bytes before = ReadFileBytes(program_);
    config::ConfigPointer()->DiskFreeThreshold.set(12345);
    EXPECT_FALSE(config::SaveConfigurationIntoProgramFile(config::ConfigPointer(), config::kConfigSize));
    EXPECT_EQ(ReadFileBytes(program_), before);
    // The read-back must not happen either: the value in memory stays 12345 and is not replaced by
    // the stored one.
    EXPECT_EQ(config::ConfigPointer()->DiskFreeThreshold.get(), 12345);
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(ProgramImage, MissingProgramFileFails) {
    fs::remove(program_);
    EXPECT_FALSE(config::SaveConfigurationIntoProgramFile(config::ConfigPointer(), config::kConfigSize));
    // The save must not create a new program file in place of the missing one.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ProgramImage, ReadOnlyProgramFileOrDirectoryFailsAndKeepsTheFile) {
    struct Case {
        fs::perms dir, file;
    };
    // One case locks the file and the other the directory, each with the other left open, so
    // either lock alone has to stop the save. The open modes include all users because the child
    // is not the owner.
    for (const Case& k : {Case{fs::perms(0777), fs::perms(0555)}, Case{fs::perms(0555), fs::perms(0777)}}) {
        SCOPED_TRACE(static_cast<int>(k.dir));
        fs::permissions(dir_, k.dir);
        fs::permissions(program_, k.file);
        // Taken anew in each round, after the modes are set, as the reference for the bytes after
        // the failed save.
        const Bytes before = ReadFileBytes(program_);
        config::ConfigPointer()->DiskFreeThreshold.set(11111);
        EXPECT_EQ(SaveAsUnprivileged(), 0);
        EXPECT_EQ(ReadFileBytes(program_), before);
        EXPECT_EQ(Entries().size(), 1u);
    }
}

TEST(ProgramFileOffset, OnlyInitialisedDataOfTheProgramHasOne) {
    // Static and without an initial value, so it has an address in the program's image but no
    // bytes in the file.
    static int zero_filled[64];  // lives in the part of the image that the file does not carry
    int on_stack = 0;
    const std::string exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(platform::ProgramFileOffset(zero_filled, sizeof zero_filled, exe), -1);
    EXPECT_EQ(platform::ProgramFileOffset(&on_stack, sizeof on_stack, exe), -1);
    // The address is one that does have an offset, so the -1 comes from the file that cannot be
    // opened.
    EXPECT_EQ(platform::ProgramFileOffset(config::ConfigPointer(), config::kConfigSize, "/nonexistent"), -1);
}

}  // namespace
