// The real `orx` run headless from a fresh program directory with key scripts: the start
// screen, the data files of a first start, saving the configuration into the program file,
// the start-up failures, read-only installations, the main menu's keys and the free-space
// warning.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/records.h"
#include "util/cp437.h"
#include "util/real48.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    Bytes bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// One snapshot: 25 rows of 80 cells, the text as code page 437 and the attributes.
struct Screen {
    std::vector<std::string> rows;   // CP437
    std::vector<std::string> attrs;  // 160 hex digits per row
    // count cells from column c (1-based) of row r, as CP437.
    std::string At(int r, int c, int count) const { return rows.at(r - 1).substr(c - 1, count); }
    std::string Attr(int r, int c) const { return attrs.at(r - 1).substr(2 * (c - 1), 2); }
    // Character 255, the blank inside menu items and messages, counts as a blank.
    bool Contains(std::string_view utf8) const {
        const std::string wanted = util::Utf8ToCp437(utf8);
        for (std::string row : rows) {
            std::replace(row.begin(), row.end(), '\xFF', ' ');
            if (row.find(wanted) != std::string::npos) return true;
        }
        return false;
    }
    bool operator==(const Screen&) const = default;
};

std::string Cp(std::string_view utf8) {
    return util::Utf8ToCp437(utf8);
}

class Orx : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* built = std::getenv("ORX_PROGRAM_DIR");
        ASSERT_NE(built, nullptr) << "ORX_PROGRAM_DIR names the built program directory";
        const fs::path source = built;
        ASSERT_TRUE(fs::exists(source / "orx")) << "build the orx target first";
        ASSERT_TRUE(fs::exists(source / "ORX.DOC"));

        static int serial = 0;
        root_ = fs::temp_directory_path() /
                ("orx_e2e_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::permissions(root_, fs::perms(0755));
        snaps_ = root_ / "snaps";
        fs::create_directory(snaps_);
        fs::permissions(snaps_, fs::perms::all);  // the unprivileged runs write here too
        Install(root_ / "prog");
    }

    // A program directory as the build assembles it: the executable and the manual.
    void Install(const fs::path& dir) {
        const fs::path source = std::getenv("ORX_PROGRAM_DIR");
        dir_ = dir;
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms(0755));
        fs::copy_file(source / "orx", dir_ / "orx");
        fs::copy_file(source / "ORX.DOC", dir_ / "ORX.DOC");
        // An old modification time, so that a rewrite shows even within one second.
        fs::last_write_time(dir_ / "orx", fs::file_time_type::clock::now() - std::chrono::hours(24));
    }
    void TearDown() override {
        if (root_.empty()) return;
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }

    fs::path Program() const { return dir_ / "orx"; }

    int Run(std::string_view script, const std::string& options = "", bool unprivileged = false) {
        const fs::path keys = root_ / "keys.txt";
        std::ofstream(keys, std::ios::binary) << script;
        fs::permissions(keys, fs::perms(0644));
        std::string command = unprivileged ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        command += Program().string() + " --frontend headless --keys " + keys.string() + " --snap-dir " +
                   snaps_.string() + " " + options + " >" + (root_ / "out.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Screen Snap(const std::string& name) const {
        Screen s;
        std::ifstream text(snaps_ / (name + ".txt"));
        std::ifstream attr(snaps_ / (name + ".attr"));
        for (std::string line; std::getline(text, line);) s.rows.push_back(util::Utf8ToCp437(line));
        for (std::string line; std::getline(attr, line);) s.attrs.push_back(line);
        EXPECT_EQ(s.rows.size(), 25u) << name;
        EXPECT_EQ(s.attrs.size(), 25u) << name;
        s.rows.resize(25, std::string(80, ' '));
        s.attrs.resize(25, std::string(160, '0'));
        return s;
    }

    // The configuration record in the program file that a run has written: the one whose
    // ProgramDir names this directory (the file also carries the untouched default image).
    std::optional<shell::ConfigRecord> SavedRecord() const {
        const Bytes file = ReadBytes(Program());
        const std::string magic(shell::kConfigMagic);
        for (std::size_t at = 0; at + shell::kConfigSize <= file.size(); ++at) {
            if (std::memcmp(file.data() + at, magic.data(), magic.size()) != 0) continue;
            shell::ConfigRecord record;
            std::memcpy(&record, file.data() + at, sizeof record);
            if (record.ProgramDir.view() == (dir_.string() + "/").substr(0, 79)) return record;
        }
        return std::nullopt;
    }

    template <typename Record>
    std::vector<std::string> NamesIn(const std::string& file) const {
        const Bytes bytes = ReadBytes(dir_ / file);
        EXPECT_EQ(bytes.size() % sizeof(Record), 0u);
        std::vector<std::string> names;
        for (std::size_t at = 0; at + sizeof(Record) <= bytes.size(); at += sizeof(Record)) {
            Record r;
            std::memcpy(&r, bytes.data() + at, sizeof r);
            names.push_back(r.Name.str());
        }
        return names;
    }

    std::string Output() const {
        std::ifstream in(root_ / "out.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root_, dir_, snaps_;
};

// Main menu rows 4..10 hold the items; the highlighted one has attribute 70h.
int HighlightedItem(const Screen& s) {
    int found = 0;
    for (int item = 1; item <= 7; ++item)
        if (s.Attr(3 + item, 4) == "70") found = found == 0 ? item : -1;
    return found;
}

TEST_F(Orx, FirstStartShowsTheStartScreenAndSeedsTheDataFiles) {
    ASSERT_EQ(Run("<snap start>Q"), 0) << Output();
    const Screen s = Snap("start");

    // The outer window over the whole screen, covered by the menu (single frame).
    EXPECT_EQ(s.At(1, 1, 1), "\xDA");
    EXPECT_EQ(s.At(1, 80, 1), "\xBF");
    EXPECT_EQ(s.At(25, 1, 1), "\xC0");
    EXPECT_EQ(s.At(25, 80, 1), "\xD9");
    EXPECT_NE(s.rows[0].find(" ORX V.940307 "), std::string::npos);
    // Heading at row 2 from column 2, separator on row 3 beside the menu.
    EXPECT_EQ(s.At(2, 2, 3), "ORX");
    EXPECT_EQ(s.At(2, 78, 2), "  ");
    EXPECT_EQ(s.At(3, 21, 59), std::string(59, '\xC4'));
    // Title lines from screen column 24, rows 5 to 13.
    EXPECT_EQ(s.At(5, 24, 19), "Willkommen bei ORX!");
    EXPECT_NE(s.At(13, 24, 54), std::string(54, ' '));
    EXPECT_EQ(s.At(14, 24, 54), std::string(54, ' '));

    // The main menu: columns 2 to 20, rows 3 to 11, active (double frame), "Handbuch lesen" lit.
    EXPECT_EQ(s.At(3, 2, 1), "\xC9");
    EXPECT_EQ(s.At(3, 20, 1), "\xBB");
    EXPECT_EQ(s.At(11, 2, 1), "\xC8");
    EXPECT_EQ(s.At(11, 20, 1), "\xBC");
    EXPECT_NE(s.rows[2].find(Cp(" Hauptmenü ")), std::string::npos);
    const char* items[] = {"Quit",         "Arbeitsbildsch.", "lade Namen",    "trage Namen ein",
                           "ändere Namen", "Config. ORX",     "Handbuch lesen"};
    for (int k = 0; k < 7; ++k) {
        std::string item = Cp(items[k]);
        std::replace(item.begin(), item.end(), ' ', '\xFF');
        EXPECT_EQ(s.At(4 + k, 4, static_cast<int>(item.size())), item);
    }
    EXPECT_EQ(HighlightedItem(s), 7);

    // The location block.
    EXPECT_EQ(s.At(17, 3, 27), "      Radix: Max Mustermann");
    EXPECT_EQ(s.At(18, 3, 24), "   Standort: Melsungen/D");
    EXPECT_EQ(s.At(19, 3, 21), Cp("     Häuser: Placidus"));

    // The slots' persons and places, sorted; equal names became one record.
    EXPECT_EQ(NamesIn<data::Birth>("ORX.KXN"), (std::vector<std::string>{"Max Mustermann", "Standort"}));
    EXPECT_EQ(NamesIn<data::Place>("ORX.KXO"), (std::vector<std::string>{"Irgendwo", "Melsungen/D"}));
}

TEST_F(Orx, QuitAndEscSaveIntoTheProgramFileAndTheNextStartLooksTheSame) {
    ASSERT_EQ(Run("<snap first>Q"), 0) << Output();
    const auto saved = SavedRecord();
    ASSERT_TRUE(saved.has_value()) << "the record with this run's program directory is in the file";
    EXPECT_EQ(saved->Magic.view(), "KX_Cfg");
    EXPECT_EQ(fs::status(Program()).permissions(), fs::perms(0755));

    const auto names_time = fs::last_write_time(dir_ / "ORX.KXN");
    const Bytes names = ReadBytes(dir_ / "ORX.KXN");
    const Bytes places = ReadBytes(dir_ / "ORX.KXO");
    fs::last_write_time(Program(), fs::file_time_type::clock::now() - std::chrono::hours(24));
    const auto program_time = fs::last_write_time(Program());

    // The rewritten program starts again, shows the same screen and leaves the data alone.
    ASSERT_EQ(Run("<snap second><Esc>"), 0) << Output();
    EXPECT_EQ(Snap("second"), Snap("first"));
    EXPECT_EQ(ReadBytes(dir_ / "ORX.KXN"), names);
    EXPECT_EQ(ReadBytes(dir_ / "ORX.KXO"), places);
    EXPECT_EQ(fs::last_write_time(dir_ / "ORX.KXN"), names_time);
    EXPECT_NE(fs::last_write_time(Program()), program_time) << "every orderly exit rewrites the record";
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir_), {}).size(), 4u) << "no temporary file left";
}

// Host directories may be longer than the 79 characters the record keeps of them.
TEST_F(Orx, ProgramDirectoryLongerThanTheStoredField) {
    Install(root_ / "a-program-directory-whose-path-is-longer-than-the-79-characters" / "a-record-keeps");
    ASSERT_GT(dir_.string().size(), 90u);
    ASSERT_EQ(Run("<snap start>Q"), 0) << Output();
    EXPECT_EQ(HighlightedItem(Snap("start")), 7) << "ORX.DOC was found";
    EXPECT_EQ(NamesIn<data::Birth>("ORX.KXN").size(), 2u);
    EXPECT_EQ(NamesIn<data::Place>("ORX.KXO").size(), 2u);
    const auto saved = SavedRecord();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->ProgramDir.view(), dir_.string().substr(0, 79));
}

TEST_F(Orx, StartUpFailuresEndWithExitCodeOneAndSaveNothing) {
    struct Case {
        std::string name, options, message;
        bool without_manual;
    };
    const Case cases[] = {
        {"adapter", "--adapter cga", "nur EGA und VGA", false},
        {"manual", "", "ORX.DOC", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.without_manual) fs::remove(dir_ / "ORX.DOC");
        const Bytes program = ReadBytes(Program());
        const auto program_time = fs::last_write_time(Program());
        // A run without a screen gets the message on standard error too, on one line; also
        // when the script ends while the message waits for its key.
        const std::string told =
            "orx: " + (c.without_manual ? dir_.string() + "/ORX.DOC nicht gefunden" : c.message) + "\n";
        ASSERT_EQ(Run("<snap " + c.name + ">", c.options), 3) << Output();
        EXPECT_EQ(Output(), told);
        ASSERT_EQ(Run("<snap " + c.name + "><Enter>", c.options), 1) << Output();
        EXPECT_EQ(Output(), told);
        const Screen s = Snap(c.name);
        EXPECT_TRUE(s.Contains(c.message));
        EXPECT_EQ(ReadBytes(Program()), program);
        EXPECT_EQ(fs::last_write_time(Program()), program_time);
        EXPECT_FALSE(fs::exists(dir_ / "ORX.KXN"));
    }
    // The directory and the file name, then "nicht gefunden" on the next line.
    const Screen s = Snap("manual");
    EXPECT_TRUE(s.Contains(dir_.string() + "/ORX.DOC"));
    EXPECT_TRUE(s.Contains("nicht gefunden"));
}

// A directory too long for one row of the box goes on in the next rows; "nicht gefunden"
// still has a row of its own.
TEST_F(Orx, MissingManualInALongDirectoryStaysReadable) {
    Install(root_ / "a-program-directory-whose-path-is-longer-than-the-79-characters" / "a-record-keeps");
    fs::remove(dir_ / "ORX.DOC");
    ASSERT_EQ(Run("<snap manual><Enter>"), 1) << Output();
    const Screen s = Snap("manual");
    std::string message;  // the box's rows between the margins, one after another
    int gefunden_row = 0;
    for (int r = 1; r <= 25; ++r) {
        if (s.At(r, 1, 1) != "\xBA") continue;
        const std::string inside = s.At(r, 3, 76);
        if (inside.starts_with("nicht gefunden")) gefunden_row = r;
        message += inside.substr(0, inside.find_last_not_of(' ') + 1);
    }
    EXPECT_EQ(message, dir_.string() + "/ORX.DOCnicht gefunden");
    EXPECT_GT(gefunden_row, 0) << "\"nicht gefunden\" starts a row";
}

// Tests run as root, which writes anywhere: these runs are made as the user nobody.
TEST_F(Orx, ReadOnlyProgramFileOrDirectoryEndsNormallyAndLosesNothing) {
    ASSERT_EQ(Run("Q"), 0) << Output();  // data files of a first start
    struct Case {
        fs::perms dir, program;
    };
    for (const Case& c : {Case{fs::perms(0555), fs::perms(0755)}, Case{fs::perms(0777), fs::perms(0555)}}) {
        SCOPED_TRACE(static_cast<int>(c.dir));
        fs::permissions(Program(), c.program);
        fs::permissions(dir_, c.dir);
        const Bytes program = ReadBytes(Program());
        const Bytes names = ReadBytes(dir_ / "ORX.KXN");
        const Bytes places = ReadBytes(dir_ / "ORX.KXO");
        // Exit code 0 right after "Q": no message waited for a key.
        ASSERT_EQ(Run("<snap ro>Q", "", true), 0) << Output();
        EXPECT_EQ(HighlightedItem(Snap("ro")), 7);
        EXPECT_EQ(ReadBytes(Program()), program);
        EXPECT_EQ(ReadBytes(dir_ / "ORX.KXN"), names);
        EXPECT_EQ(ReadBytes(dir_ / "ORX.KXO"), places);
        EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir_), {}).size(), 4u);
        fs::permissions(dir_, fs::perms(0755));
    }
}

TEST_F(Orx, MenuKeysWrapAndChooseByInitial) {
    ASSERT_EQ(Run("<Down><snap down><Up><snap up>x<snap x>ä<snap chosen><End><snap last><Home><snap first>q"),
              0)
        << Output();
    EXPECT_EQ(HighlightedItem(Snap("down")), 1) << "Down on the last item wraps to the first";
    EXPECT_EQ(HighlightedItem(Snap("up")), 7) << "Up on the first item wraps to the last";
    EXPECT_EQ(Snap("x"), Snap("up")) << "a letter that starts no item changes nothing";
    EXPECT_EQ(HighlightedItem(Snap("chosen")), 2) << "ä chose an item; the next pass offers the work screen";
    EXPECT_EQ(HighlightedItem(Snap("last")), 7);
    EXPECT_EQ(HighlightedItem(Snap("first")), 1);
}

// After the help box the menu waits again as before: "x" starts no item, so the snapshot at
// the next key wait shows the menu as it was, and "Q" still ends the run.
TEST_F(Orx, F1ShowsTheKeyHelpAndTheMenuWaitsAgain) {
    ASSERT_EQ(Run("<snap before><F1><snap help><Enter>x<snap after><Down><snap down>Q"), 0) << Output();
    const Screen help = Snap("help");
    EXPECT_TRUE(help.Contains("Abbruch: ESC"));
    EXPECT_TRUE(help.Contains("Auswahl: \u2191 \u2193 und <\u2500\u2518"));
    EXPECT_TRUE(help.Contains("oder Anfangsbuchstabe"));
    // At the menu's corner, one column right of and one row below it.
    EXPECT_EQ(help.At(4, 3, 1), "\xC9");
    EXPECT_EQ(Snap("after"), Snap("before"));
    EXPECT_EQ(HighlightedItem(Snap("down")), 1) << "the menu takes keys again";
}

// "A" takes the work screen's path: the moment slot becomes the location at the clock's time,
// which the exit saves.
TEST_F(Orx, WorkScreenChoiceSetsTheMomentFromTheClock) {
    ASSERT_EQ(Run("A<Esc><snap back>Q", "--clock 2001-02-03T04:05:06"), 0) << Output();
    EXPECT_EQ(HighlightedItem(Snap("back")), 2);
    const auto saved = SavedRecord();
    ASSERT_TRUE(saved.has_value());
    // 3 February 2001, 4:05:06 = JD 2451943.5 + 4.085 h / 24.
    EXPECT_NEAR(util::ToDouble(saved->Moment.JulianDay), 2451943.5 + (4 + 5 / 60.0 + 6 / 3600.0) / 24, 1e-5);
    EXPECT_EQ(saved->Moment.Place.Name.view(), "Melsungen/D");
}

// 25000 free bytes: below the threshold 32767 before the location block is written, and
// below the lowered one, 26383, after it. The run stops at the second warning's key wait.
TEST_F(Orx, FreeSpaceWarningComesTwiceWithTheLoweredThreshold) {
    ASSERT_EQ(Run("<snap w1><Enter>", "--disk-free 25000"), 3) << Output();
    for (const char* name : {"w1", "end"}) {
        EXPECT_TRUE(Snap(name).Contains("Achtung ! nur noch")) << name;
        EXPECT_TRUE(Snap(name).Contains("25000 Bytes frei")) << name;
    }
    EXPECT_TRUE(Snap("end").Contains("      Radix: Max Mustermann")) << "the second check follows the block";
    EXPECT_FALSE(Snap("w1").Contains("      Radix: Max Mustermann"));
}

// The run goes on past both warnings to the menu, and "Q" ends it normally. The saved
// threshold (23191) lies below 25000 bytes, so the next start with as much room warns no more.
TEST_F(Orx, FreeSpaceWarningsLeadToTheMenuAndTheLoweredThresholdIsKept) {
    ASSERT_EQ(Run("<snap w1><Enter><Enter>x<snap menu>Q", "--disk-free 25000"), 0) << Output();
    EXPECT_TRUE(Snap("w1").Contains("Achtung ! nur noch"));
    const Screen menu = Snap("menu");
    EXPECT_FALSE(menu.Contains("Achtung"));
    EXPECT_TRUE(menu.Contains("      Radix: Max Mustermann"));
    EXPECT_EQ(HighlightedItem(menu), 7);
    const auto saved = SavedRecord();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->DiskFreeThreshold.get(), 23191);

    ASSERT_EQ(Run("<snap calm>Q", "--disk-free 25000"), 0) << Output();
    EXPECT_FALSE(Snap("calm").Contains("Achtung"));
    EXPECT_EQ(HighlightedItem(Snap("calm")), 7);
}

// The work screen's panel as the graphics text grid of its snapshots shows it: the date line
// at column 57 of row 24 and the step marker in row 25.
std::string DateLine(const Screen& s) {
    return s.At(24, 57, 22);
}
int MarkerColumn(const Screen& s) {
    const std::size_t at = s.rows.at(24).find('^');
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

constexpr const char* kClock = "--clock 2026-12-22T10:00:00";

TEST_F(Orx, WorkScreenShowsTheClocksMomentAndEscRestoresTheMenu) {
    // The menu as any action leaves it (highlight on the work screen), then the work screen.
    ASSERT_EQ(Run("A<Esc><snap menu>A<snap ws><Esc><snap back>Q", kClock), 0) << Output();
    const Screen ws = Snap("ws");
    EXPECT_EQ(ws.At(2, 57, 14), "Max Mustermann");
    EXPECT_EQ(ws.At(6, 58, 10), "\x7F Placidus");
    EXPECT_EQ(ws.At(22, 57, 8), "Standort");
    EXPECT_EQ(ws.At(23, 57, 11), "Melsungen/D");
    EXPECT_EQ(DateLine(ws), "2026/12/22 - 10:00 MEZ");
    EXPECT_EQ(MarkerColumn(ws), 57 + 9) << "under the day's units digit";
    EXPECT_NE(ws.At(9, 60, 5), "     ") << "the life points are shown";
    EXPECT_NE(ws.At(10, 60, 5), "     ") << "the natal table";
    EXPECT_NE(ws.At(10, 74, 5), "     ") << "the second chart's table";
    EXPECT_EQ(Snap("back"), Snap("menu"));
    EXPECT_EQ(HighlightedItem(Snap("back")), 2);
}

TEST_F(Orx, WorkScreenStepsAndTheirMarker) {
    ASSERT_EQ(Run("A<Up><snap up><Right><Right><Right><Right><snap minute><Right><snap millennium>"
                  "<Left><snap minute2><Down><snap back1>Y<snap clock><Esc>Q",
                  kClock),
              0)
        << Output();
    EXPECT_EQ(DateLine(Snap("up")), "2026/12/23 - 10:00 MEZ");
    EXPECT_EQ(MarkerColumn(Snap("minute")), 57 + 17);
    EXPECT_EQ(MarkerColumn(Snap("millennium")), 57) << "Right from the minute wraps to 1000 years";
    EXPECT_EQ(DateLine(Snap("millennium")), "2026/12/23 - 10:00 MEZ") << "a step change keeps the moment";
    EXPECT_EQ(MarkerColumn(Snap("minute2")), 57 + 17);
    EXPECT_EQ(DateLine(Snap("back1")), "2026/12/23 -  9:59 MEZ");
    EXPECT_EQ(DateLine(Snap("clock")), "2026/12/22 - 10:00 MEZ") << "Y goes back to the clock";
    EXPECT_EQ(MarkerColumn(Snap("clock")), 57 + 17) << "and keeps the step";
}

TEST_F(Orx, WorkScreenMomentsOutsideTheYears1100To3301JumpBackToTheClock) {
    ASSERT_EQ(Run("A<Left><Left><Left><Left><Left><Left><Left><snap k><Down><snap down><Up><snap up1>"
                  "<Up><snap up2><Esc>Q",
                  kClock),
              0)
        << Output();
    EXPECT_EQ(MarkerColumn(Snap("k")), 57);
    EXPECT_EQ(DateLine(Snap("down")), "2026/12/22 - 10:00 MEZ") << "1026 lies below the limit";
    EXPECT_EQ(DateLine(Snap("up1")).substr(0, 5), "3026/");
    EXPECT_EQ(DateLine(Snap("up2")), "2026/12/22 - 10:00 MEZ") << "4026 lies above it";
}

TEST_F(Orx, WorkScreenTypedAheadCursorKeysStepTogether) {
    ASSERT_EQ(Run("A<burst><Up><Up><Up><Right><Down></burst><snap ahead><Esc>Q", kClock), 0) << Output();
    EXPECT_EQ(DateLine(Snap("ahead")), "2026/12/25 -  2:00 MEZ");
    EXPECT_EQ(MarkerColumn(Snap("ahead")), 57 + 13);
}

TEST_F(Orx, WorkScreenLifePointsAndAspectDiscSwitch) {
    ASSERT_EQ(Run("A<snap on>E<snap off>E<snap on2>+<snap nodisc>+<snap disc>++<snap disc2><Esc>Q", kClock),
              0)
        << Output();
    EXPECT_NE(Snap("on").At(9, 57, 22), std::string(22, ' '));
    EXPECT_EQ(Snap("off").At(9, 57, 22), std::string(22, ' '));
    EXPECT_EQ(Snap("on2").At(9, 57, 22), Snap("on").At(9, 57, 22));
    // Without the disc the screen is rebuilt; with it again the disc lies on top, the same
    // every time.
    const Bytes disc = ReadBytes(snaps_ / "disc.png"), nodisc = ReadBytes(snaps_ / "nodisc.png");
    ASSERT_FALSE(disc.empty());
    EXPECT_NE(nodisc, disc);
    EXPECT_NE(ReadBytes(snaps_ / "on2.png"), nodisc);
    EXPECT_EQ(ReadBytes(snaps_ / "disc2.png"), disc);
    EXPECT_EQ(Snap("nodisc").rows, Snap("on2").rows);
    // The switch is saved with the configuration.
    ASSERT_EQ(Run("A+<Esc>Q", kClock), 0) << Output();
    const auto saved = SavedRecord();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->ShowAspects, 0);
}

TEST_F(Orx, WorkScreenHelpBoxTakesTheNextKey) {
    ASSERT_EQ(Run("A<snap ws><F1><snap help><Up><snap after><F1><Esc><snap menu>Q", kClock), 0) << Output();
    EXPECT_TRUE(Snap("help").Contains(" ESC: Ende  F1: Hilfe")) << "the first F1 shows the box";
    EXPECT_TRUE(Snap("help").Contains(" Cursor: Datum einst. "));
    EXPECT_EQ(DateLine(Snap("help")), "2026/12/22 - 10:00 MEZ");
    EXPECT_FALSE(Snap("after").Contains("ESC: Ende"));
    EXPECT_EQ(DateLine(Snap("after")), "2026/12/23 - 10:00 MEZ") << "Up in the box closes it and steps";
    EXPECT_EQ(ReadBytes(snaps_ / "after.png").size() > 0, true);
    EXPECT_EQ(HighlightedItem(Snap("menu")), 2) << "Esc in the box closes it and leaves the screen";
}

TEST_F(Orx, WorkScreenOnEgaKeepsTheGrid) {
    ASSERT_EQ(Run("A<snap ws><Up><snap up><Esc>Q", std::string(kClock) + " --adapter ega"), 0) << Output();
    EXPECT_EQ(DateLine(Snap("ws")), "2026/12/22 - 10:00 MEZ");
    EXPECT_EQ(MarkerColumn(Snap("ws")), 57 + 9);
    EXPECT_EQ(Snap("ws").At(2, 57, 14), "Max Mustermann");
    EXPECT_EQ(DateLine(Snap("up")), "2026/12/23 - 10:00 MEZ");
}

TEST_F(Orx, WorkScreenPrintKeyClearsTheDiscOnceAndPrints) {
    ASSERT_EQ(Run("A<snap ws><PrtSc><snap printed><PrtSc><snap again><Esc>Q",
                  std::string(kClock) + " --lpt1 " + (root_ / "lpt1.prn").string()),
              0)
        << Output();
    const Bytes once = ReadBytes(root_ / "lpt1.prn");
    EXPECT_GT(once.size(), 10000u) << "a page of bit image";
    EXPECT_NE(ReadBytes(snaps_ / "printed.png"), ReadBytes(snaps_ / "ws.png"))
        << "the disc's fill is cleared";
    EXPECT_EQ(ReadBytes(snaps_ / "again.png"), ReadBytes(snaps_ / "printed.png")) << "only once per drawing";
}

}  // namespace
