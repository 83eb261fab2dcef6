// The help window on a help file written for each case: the topic page, the fallback to
// "Hilfe", the ring of the last three topics, the two display modes kept in the file, the
// steps through the index, and the refusals.
#include "tui/help.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/tests/temp_dir.h"
#include "tui/form.h"
#include "tui/helpfile.h"
#include "tui/tests/irregular_files.h"
#include "tui/tests/scripted_frontend.h"
#include "util/text.h"

namespace {

using namespace tui_test;
using platform::fakes::ReadWholeFile;
using platform::fakes::TempDir;
using platform::fakes::WriteWholeFile;

// The help window covers screen columns 9 to 72 and rows 3 to 23; its text area starts at
// column 10, row 4.
constexpr int kLeft = 10;
constexpr int kTop = 4;

std::vector<std::string> Numbered(std::string_view stem, int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back(std::string(stem) + " " + std::to_string(i));
    return lines;
}

class Help : public TuiTest {
  protected:
    void SetUp() override {
        TuiTest::SetUp();
        path = dir / "ORX.HLP";
    }
    void Write(const std::vector<tui::HelpTopic>& topics, uint8_t mode = 0) {
        WriteWholeFile(path, tui::WriteHelpFile(topics, mode));
    }
    // A small file: an index topic, three topics that lead on to each other, one of 20 lines.
    void WriteSample(uint8_t mode = 0) {
        Write({{"Hilfe", {"Aspekte", "Lang"}, {"Inhalt"}},
               {"Aspekte", {"Bahnen", "Zeit"}, Numbered("Aspekt", 5)},
               {"Bahnen", {"Zeit"}, {"Bahn"}},
               {"Zeit", {"Aspekte"}, {"Uhr"}},
               {"Lang", {}, Numbered("Zeile", 20)}},
              mode);
    }
    void Show(std::string_view topic) { tui::ShowHelp(path, topic); }

    // In the text area of the help window on key wait `shot`.
    std::string At(std::size_t shot, int col, int row, int n) const {
        return Row(row + kTop - 1, col + kLeft - 1, col + kLeft - 2 + n, fe.screens.at(shot).data());
    }
    std::string TitleOf(std::size_t shot) const {
        const std::string row = At(shot, 2, 1, 40);
        return row.substr(0, row.find(" *") + 2);
    }
    std::string Status(std::size_t shot) const { return At(shot, 45, 1, 17); }
    // The cross reference shown in inverse.
    std::string Selected(std::size_t shot) const {
        for (int k = 0; k < 9; ++k) {
            const int col = (k % 3) * 20 + 2, row = k / 3 + 17;
            const uint8_t* screen = fe.screens.at(shot).data();
            if (screen[platform::CellOffset(col + kLeft - 1, row + kTop - 1) + 1] == 0x70) {
                const std::string s = At(shot, col, row, 19);
                return s.substr(0, s.find_last_not_of(' ') + 1);
            }
        }
        return "";
    }
    uint8_t ModeInFile() const { return static_cast<uint8_t>(ReadWholeFile(path).at(16)); }
    std::string RingInFile(int slot) const {
        const std::string file = ReadWholeFile(path);
        const std::size_t at = 17 + 20 * static_cast<std::size_t>(slot - 1);
        return file.substr(at + 1, static_cast<uint8_t>(file[at]));
    }

    TempDir dir;
    std::string path;
};

// Five lines stand in text rows 6 to 10 of the window, centred in the 14 text rows; the
// index topic is added as a last cross reference.
TEST_F(Help, ShortTopicIsCentredWithHilfeAddedAsReference) {
    WriteSample();
    fe.Script({tui::kKeyEsc});
    Show("Aspekte");
    ASSERT_EQ(fe.screens.size(), 1u);
    EXPECT_EQ(Row(3, 9, 38, fe.screens[0].data()), Bytes({201}) +
                                                       " Hilfe: [F1], zur\x81"
                                                       "ck: [Esc] " +
                                                       Repeat(205, 1));
    EXPECT_EQ(TitleOf(0), "* Aspekte *");
    EXPECT_EQ(Status(0), "Seite   1 von   1");
    for (int row = 2; row <= 15; ++row) {
        const std::string expected = row >= 6 && row <= 10 ? "Aspekt " + std::to_string(row - 5) : "";
        EXPECT_EQ(At(0, 2, row, 10), util::PadRight(expected, 10)) << "row " << row;
    }
    EXPECT_EQ(At(0, 2, 16, 39), "Querverweise: " + Repeat(205, 25));
    EXPECT_EQ(At(0, 2, 17, 60),
              util::PadRight("Bahnen", 20) + util::PadRight("Zeit", 20) + util::PadRight("Hilfe", 20));
    EXPECT_EQ(Selected(0), "Bahnen");
    EXPECT_EQ(tui::WindowCount(), 0);
}

TEST_F(Help, UnknownTopicShowsHilfeAndF1GoesThere) {
    WriteSample();
    fe.Script({0, tui::kScanF1, 'a', 0, tui::kScanF1, tui::kKeyEsc});
    Show("Gibt es nicht");
    ASSERT_EQ(fe.screens.size(), 4u);
    EXPECT_EQ(TitleOf(0), "* Hilfe *");
    EXPECT_EQ(TitleOf(1), "* Hilfe *");
    EXPECT_EQ(TitleOf(2), "* Aspekte *");
    EXPECT_EQ(TitleOf(3), "* Hilfe *");
}

// Backspace goes to the third ring slot; three presses go round the last three topics, and
// "Hilfe" never enters the ring. The ring is kept in the file's header.
TEST_F(Help, BackspaceCyclesTheLastThreeTopics) {
    WriteSample();
    fe.Script({'b', 'z', 0, tui::kScanF1, tui::kKeyBackspace, tui::kKeyBackspace, tui::kKeyBackspace,
               tui::kKeyBackspace, tui::kKeyEsc});
    Show("Aspekte");
    const std::vector<std::string> titles = {"Aspekte", "Bahnen", "Zeit",    "Hilfe",
                                             "Bahnen",  "Zeit",   "Aspekte", "Bahnen"};
    ASSERT_EQ(fe.screens.size(), titles.size());
    // The ring's third slot, shown beside the references' rule.
    const std::vector<std::string> back = {"", "", "Aspekte", "Bahnen", "Zeit", "Aspekte", "Bahnen", "Zeit"};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(TitleOf(i), "* " + titles[i] + " *") << i;
        const std::string shown = At(i, 42, 16, 20);
        EXPECT_EQ(shown, back[i] + " " + Repeat(205, 19 - static_cast<int>(back[i].size()))) << i;
    }
    for (int slot = 1; slot <= 3; ++slot) EXPECT_NE(RingInFile(slot), "Hilfe");
    EXPECT_EQ(RingInFile(3), "Zeit");
}

TEST_F(Help, NineReferencesGetNoHilfeAndKeysMoveTheSelection) {
    std::vector<std::string> refs;
    for (char c = 'A'; c <= 'I'; ++c) refs.push_back(std::string("R") + c);
    std::vector<tui::HelpTopic> topics = {{"Hilfe", refs, {"Inhalt"}}};
    for (const std::string& r : refs) topics.push_back({r, {}, {r}});
    Write(topics);
    // Tab, Right, Left, Shift-Tab, and in page mode Down and Up by a row of three.
    fe.Script({tui::kKeyTab, 0, tui::kScanRight, 0, tui::kScanLeft, 0, tui::kScanShiftTab, 0,
               tui::kScanShiftTab, 0, tui::kScanDown, 0, tui::kScanUp, 0, tui::kScanUp, tui::kKeyEnter,
               tui::kKeyEsc});
    Show("Hilfe");
    const std::vector<std::string> selected = {"RA", "RB", "RC", "RB", "RA", "RI", "RC", "RI", "RF"};
    ASSERT_EQ(fe.screens.size(), selected.size() + 1);
    for (std::size_t i = 0; i < selected.size(); ++i) EXPECT_EQ(Selected(i), selected[i]) << i;
    EXPECT_EQ(At(0, 42, 19, 19), util::PadRight("RI", 19));
    EXPECT_EQ(TitleOf(9), "* RF *");
}

// Alt-F1 switches to line mode; the file keeps the choice for the next call, where Up and
// Down scroll by lines instead of moving the selection.
TEST_F(Help, ModeSwitchIsKeptInTheFile) {
    WriteSample();
    fe.Script({0, tui::kScanAltF1, tui::kKeyEsc});
    Show("Lang");
    ASSERT_EQ(fe.screens.size(), 2u);
    EXPECT_EQ(Status(0), "Seite   1 von   2");
    EXPECT_EQ(Status(1), "Zeile   1 von  20");
    EXPECT_EQ(ModeInFile(), 1);

    fe.screens.clear();
    fe.Script({0, tui::kScanDown, 0, tui::kScanDown, 0, tui::kScanUp, 0, tui::kScanEnd, 0, tui::kScanPgUp, 0,
               tui::kScanPgDn, 0, tui::kScanHome, 0, tui::kScanUp, tui::kKeyEsc});
    Show("Lang");
    // End and PgDn stop where the last line stands in the last row.
    const std::vector<std::string> status = {" 1", " 2", " 3", " 2", " 7", " 1", " 7", " 1", " 1"};
    ASSERT_EQ(fe.screens.size(), status.size());
    for (std::size_t i = 0; i < status.size(); ++i) {
        EXPECT_EQ(Status(i), "Zeile  " + status[i] + " von  20") << i;
        EXPECT_EQ(Selected(i), "Hilfe") << i;
    }
    EXPECT_EQ(At(6, 2, 2, 8), "Zeile 7 ");
}

// Page mode: PgDn and End go to the second page, which shows lines 15 to 20 and clears the
// rows below them.
TEST_F(Help, PageModeShowsWholePagesAndClearsBelowTheLast) {
    WriteSample();
    fe.Script({0, tui::kScanPgDn, 0, tui::kScanPgUp, 0, tui::kScanEnd, tui::kKeyEsc});
    Show("Lang");
    ASSERT_EQ(fe.screens.size(), 4u);
    EXPECT_EQ(Status(1), "Seite   2 von   2");
    EXPECT_EQ(Status(2), "Seite   1 von   2");
    EXPECT_EQ(Status(3), "Seite   2 von   2");
    EXPECT_EQ(At(3, 2, 2, 9), "Zeile 15 ");
    EXPECT_EQ(At(3, 2, 7, 9), "Zeile 20 ");
    for (int row = 8; row <= 15; ++row) EXPECT_EQ(At(3, 1, row, 60), std::string(60, ' ')) << row;
}

TEST_F(Help, AltF9AndAltF10StepThroughTheIndexAndStopAtItsEnds) {
    WriteSample();
    // Index order: Aspekte, Bahnen, Hilfe, Lang, Zeit.
    fe.Script({0, tui::kScanAltF9, 0, tui::kScanAltF10, 0, tui::kScanAltF10, 0, tui::kScanAltF10, 0,
               tui::kScanAltF10, 0, tui::kScanAltF10, tui::kKeyEsc});
    Show("Aspekte");
    const std::vector<std::string> titles = {"Aspekte", "Aspekte", "Bahnen", "Hilfe", "Lang", "Zeit", "Zeit"};
    ASSERT_EQ(fe.screens.size(), titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(TitleOf(i), "* " + titles[i] + " *") << i;
}

// A letter follows the first reference with that initial, either case; a letter no reference
// starts with, and any other key, change nothing.
TEST_F(Help, LettersFollowReferences) {
    WriteSample();
    fe.Script({'q', '1', 0, tui::kScanF1 + 1, 'Z', tui::kKeyEsc});
    Show("Aspekte");
    ASSERT_EQ(fe.screens.size(), 5u);
    EXPECT_EQ(fe.screens[1], fe.screens[0]);
    EXPECT_EQ(fe.screens[2], fe.screens[0]);
    EXPECT_EQ(fe.screens[3], fe.screens[0]);
    EXPECT_EQ(TitleOf(4), "* Zeit *");
}

TEST_F(Help, ClosingRestoresTheScreenAndTheHeap) {
    WriteSample();
    FillScreen();
    const Screen before = CopyScreen();
    const std::size_t heap = platform::MemAvail();
    fe.Script({'b', tui::kKeyEsc});
    Show("Aspekte");
    EXPECT_EQ(CopyScreen(), before);
    EXPECT_EQ(platform::MemAvail(), heap);
}

struct Refusal {
    const char* what;
    std::string file;                  // "" for no file
    std::size_t heap;                  // 0 for the default
    std::vector<std::string> message;  // words of the message box
};

// Each refusal shows its message in a box and opens no help window (or closes it again).
TEST_F(Help, Refusals) {
    std::string wrong_magic = tui::WriteHelpFile({{"Hilfe", {}, {"x"}}}, 0);
    wrong_magic[4] = 'X';
    const Refusal cases[] = {
        {"missing file", "", 0, {path, "not found"}},
        {"wrong magic", wrong_magic, 0, {"HLP\xFFV.921216", "erforderlich"}},
        {"empty file", " ", 0, {"HLP\xFFV.921216", "erforderlich"}},
        {"no topic Hilfe", tui::WriteHelpFile({{"Andere", {}, {"x"}}}, 0), 0, {"\"Hilfe\"", "fehlt"}},
        {"too little memory", tui::WriteHelpFile({{"Hilfe", {}, {"x"}}}, 0), 19000, {"Out of Mem"}},
        // Enough for the largest block check, but the two buffers do not both fit.
        {"buffers do not fit", tui::WriteHelpFile({{"Hilfe", {}, {"x"}}}, 0), 20000, {"Out of Mem"}},
    };
    for (const Refusal& c : cases) {
        platform::MachineOptions options;
        if (c.heap != 0) options.heap_bytes = c.heap;
        Start(options);
        fe.screens.clear();
        std::remove(path.c_str());
        if (!c.file.empty()) WriteWholeFile(path, c.file);
        fe.Script({tui::kKeyEnter, tui::kKeyEsc});
        Show("Fehlt");
        ASSERT_EQ(fe.screens.size(), 1u) << c.what;
        for (const std::string& word : c.message) {
            bool shown = false;
            for (int r = 1; r <= 25; ++r)
                shown = shown || Row(r, 1, 80, fe.screens[0].data()).find(word) != std::string::npos;
            EXPECT_TRUE(shown) << c.what << ": " << word;
        }
        EXPECT_EQ(tui::WindowCount(), 0) << c.what;
        fe.keys.clear();
    }
}

// A help file that exists but is no regular file (a FIFO, a device that never ends, a
// directory) cannot be opened and reads as empty: the message of a file that is no help file,
// with nothing blocked (the alarm ends the test binary if it is) and nothing written into it.
TEST_F(Help, WhatIsNoRegularFileIsNoHelpFile) {
    for (const IrregularFile& c : kIrregularFiles) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        c.make(path);
        fe.screens.clear();
        fe.Script({tui::kKeyEnter, tui::kKeyEsc});
        alarm(20);
        Show("Zeit");
        alarm(0);
        ASSERT_EQ(fe.screens.size(), 1u);
        bool shown = false;
        for (int r = 1; r <= 25; ++r)
            shown = shown || Row(r, 1, 80, fe.screens[0].data()).find("erforderlich") != std::string::npos;
        EXPECT_TRUE(shown);
        EXPECT_EQ(tui::WindowCount(), 0);
        fe.keys.clear();
    }
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

// F1 in a form opens the help of its title wherever the program lives, also in a directory
// whose path is longer than the old 79 characters of a file name.
TEST_F(Help, AFormFindsTheHelpFileDownALongPath) {
    const std::filesystem::path deep = dir / (std::string(60, 'd') + "/" + std::string(60, 'e'));
    std::filesystem::create_directories(deep);
    path = (deep / "ORX.HLP").string();
    ASSERT_GT(path.size(), 79u);
    WriteSample();
    std::string values = "x####";
    const util::Real48 ranges[] = {util::ToReal48(5), util::ToReal48(5)};
    fe.Script({0, tui::kScanF1, tui::kKeyEsc, tui::kKeyEsc});
    tui::FormEdit(2, 2, "A", values, ranges, 1, "Zeit", path);
    ASSERT_GE(fe.screens.size(), 2u);
    EXPECT_EQ(TitleOf(1), "* Zeit *");
}

// A help file that cannot be written is still shown; its header stays as it was.
TEST_F(Help, ReadOnlyFileIsShownButNotWritten) {
    WriteSample();
    const std::string before = ReadWholeFile(path);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    if (access(path.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that write anyway";
    fe.Script({0, tui::kScanAltF1, tui::kKeyEsc});
    Show("Zeit");
    ASSERT_EQ(fe.screens.size(), 2u);
    EXPECT_EQ(TitleOf(0), "* Zeit *");
    EXPECT_EQ(ReadWholeFile(path), before);
}

}  // namespace
