// The text viewer on files written for each case: the page with its title and ruler, the
// moves, the searches with blinking hits, the line numbers, a file too large for the heap,
// the refusals, and printing with its questions.
#include "tui/viewer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "platform/tests/temp_dir.h"
#include "tui/tests/irregular_files.h"
#include "tui/tests/scripted_frontend.h"
#include "util/text.h"

namespace {

using namespace tui_test;
using platform::fakes::ReadWholeFile;
using platform::fakes::TempDir;
using platform::fakes::WriteWholeFile;

constexpr uint8_t kNormal = 0x1F;
constexpr uint8_t kBlink = 0x9F;
constexpr uint8_t kInverse = 0x70;

std::string NumberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "Zeile " + std::to_string(i) + "\r\n";
    return text;
}

class Viewer : public TuiTest {
  protected:
    void SetUp() override {
        TuiTest::SetUp();
        path = dir / "doc.txt";
    }
    // A machine with other options, for the heap and the printers.
    void Restart(platform::MachineOptions options) {
        if (options.lpt[0].path.empty() && options.lpt[0].kind == platform::PrinterTarget::Kind::kFile)
            options.lpt[0].path = dir / "LPT1.PRN";
        if (options.lpt[1].path.empty() && options.lpt[1].kind == platform::PrinterTarget::Kind::kFile)
            options.lpt[1].path = dir / "LPT2.PRN";
        Start(options);
    }
    void Show(std::string_view search = "", uint8_t port = 1) { tui::ShowTextFile(path, search, port); }

    const uint8_t* Shot(std::size_t i) const { return fe.screens.at(i).data(); }
    std::string Text(std::size_t shot, int row, int c1 = 1, int c2 = 80) const {
        return Row(row, c1, c2, Shot(shot));
    }
    uint8_t Attr(std::size_t shot, int col, int row) const {
        return Shot(shot)[platform::CellOffset(col, row) + 1];
    }
    // The first line shown, without the blanks behind it.
    std::string FirstLine(std::size_t shot) const { return util::TrimRight(Text(shot, 2)); }
    bool Shows(std::size_t shot, std::string_view words) const {
        for (int r = 1; r <= 25; ++r) {
            if (Text(shot, r).find(words) != std::string::npos) return true;
        }
        return false;
    }

    TempDir dir;
    std::string path;
};

TEST_F(Viewer, PageWithTitleRulerAndPosition) {
    WriteWholeFile(path, NumberedLines(30));
    FillScreen();
    const Screen before = CopyScreen();
    const std::size_t heap = platform::MemAvail();
    fe.Script({tui::kKeyEsc});
    Show();
    ASSERT_EQ(fe.screens.size(), 1u);
    EXPECT_EQ(Text(0, 1, 1, 38), util::PadRight(path, 38));
    // Before the first key only the progress of the reading stands there.
    EXPECT_EQ(Text(0, 1, 39, 49), "     1/  30");
    EXPECT_EQ(Text(0, 1, 58, 80), "Hilfe: [F1] Ende: [Esc]");
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(Attr(0, c, 1), kInverse) << c;
    EXPECT_EQ(Text(0, 25, 1, 21), "....:....1....:....2.");
    EXPECT_EQ(Text(0, 25, 75, 80), ":....8");
    EXPECT_EQ(Attr(0, 40, 25), kInverse);
    EXPECT_EQ(FirstLine(0), "Zeile 1");
    EXPECT_EQ(util::TrimRight(Text(0, 24)), "Zeile 23");
    EXPECT_EQ(Attr(0, 1, 2), kNormal);
    // Closed: the screen and the heap as before, the cursor back.
    EXPECT_EQ(CopyScreen(), before);
    EXPECT_EQ(platform::MemAvail(), heap);
    EXPECT_TRUE(platform::Cursor().visible());
}

TEST_F(Viewer, LongFileNameShowsItsEnd) {
    const std::filesystem::path deep =
        std::filesystem::path(dir.path()) / "ein" / "recht" / "langer" / "Pfad";
    std::filesystem::create_directories(deep);
    path = (deep / "zur-Datei.txt").string();
    ASSERT_GT(path.size(), 40u);
    WriteWholeFile(path, "x\n");
    fe.Script({tui::kKeyEsc});
    Show();
    EXPECT_EQ(Text(0, 1, 1, 38), util::PadRight("... " + path.substr(path.size() - 36), 38).substr(0, 38));
}

TEST_F(Viewer, MovesAndTheirClamps) {
    struct Case {
        Keys keys;  // printed by name: a failing row names its keys
        int top;
    };
    const Case cases[] = {
        {{0, tui::kScanDown}, 2},
        {{0, tui::kScanUp}, 1},
        {{0, tui::kScanPgDn}, 24},
        {{0, tui::kScanPgDn, 0, tui::kScanPgUp}, 1},
        {{0, tui::kScanRight}, 12},
        {{0, tui::kScanRight, 0, tui::kScanLeft, 0, tui::kScanLeft}, 1},
        {{0, tui::kScanEnd}, 100},
        {{'b'}, 100},
        {{'B', 0, tui::kScanDown}, 100},
        {{0, tui::kScanEnd, 0, tui::kScanHome}, 1},
        {{0, tui::kScanEnd, 't'}, 1},
        {{0, tui::kScanPgDn, 0, tui::kScanPgDn, 0, tui::kScanPgDn, 0, tui::kScanPgDn, 0, tui::kScanPgDn},
         100},
        {{'x', '7', 0, tui::kScanF1 + 1}, 1},
    };
    WriteWholeFile(path, NumberedLines(100));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        fe.screens.clear();
        fe.Script(c.keys);
        fe.Script({tui::kKeyEsc});
        Show();
        const std::size_t last = fe.screens.size() - 1;
        EXPECT_EQ(FirstLine(last), "Zeile " + std::to_string(c.top)) << "case ending at top " << c.top;
        EXPECT_EQ(Text(last, 1, 40, 44), util::PadLeft(std::to_string(c.top), 5));
    }
}

// "V" asks for the text and finds its next line; every hit in the lines shown blinks; Enter
// goes on, and after a search that finds nothing it turns round.
TEST_F(Viewer, SearchForwardMarksEveryHitAndEnterTurnsRound) {
    WriteWholeFile(path, "eins\nDer B\x84r und das B\x84rchen\nnichts\nB\x8ER gro\xE1\n");
    fe.Script(
        {'v', 'b', 0x84, 'r', tui::kKeyEnter, tui::kKeyEnter, tui::kKeyEnter, tui::kKeyEnter, tui::kKeyEsc});
    Show();
    ASSERT_EQ(fe.screens.size(), 9u);
    EXPECT_TRUE(Shows(1, "Suche vorw\x84rts"));
    // After the form: line 2 at the top, its two hits and the one in line 4 blinking.
    EXPECT_EQ(FirstLine(5), "Der B\x84r und das B\x84rchen");
    for (int c = 1; c <= 25; ++c) {
        const bool hit = (c >= 5 && c <= 7) || (c >= 17 && c <= 19);
        EXPECT_EQ(Attr(5, c, 2), hit ? kBlink : kNormal) << c;
    }
    EXPECT_EQ(Attr(5, 1, 4), kBlink);
    EXPECT_EQ(Attr(5, 4, 4), kNormal);
    EXPECT_EQ(Text(5, 1, 39, 39), "\x19");
    // Enter: the next hit in line 4.
    EXPECT_EQ(FirstLine(6), "B\x8ER gro\xE1");
    // Enter: nothing more; the last line stays, no blinking, the direction turns backward.
    EXPECT_EQ(FirstLine(7), "B\x8ER gro\xE1");
    EXPECT_EQ(Attr(7, 1, 2), kNormal);
    EXPECT_EQ(Text(7, 1, 39, 39), "\x18");
    // Enter: backward from there to line 2.
    EXPECT_EQ(FirstLine(8), "Der B\x84r und das B\x84rchen");
    EXPECT_EQ(Attr(8, 5, 2), kBlink);
}

// "R" searches backward; a blank inside the search text is kept, trailing ones are not.
TEST_F(Viewer, SearchBackwardKeepsInnerBlanks) {
    WriteWholeFile(path, "a b am Anfang\nab\nxyz a b\nab\nende\n");
    fe.Script({0, tui::kScanEnd, 'r', 'A', ' ', 'B', ' ', ' ', tui::kKeyEnter, tui::kKeyEnter, tui::kKeyEsc});
    Show();
    ASSERT_EQ(fe.screens.size(), 10u);
    EXPECT_TRUE(Shows(2,
                      "Suche r\x81"
                      "ckw\x84rts"));
    EXPECT_EQ(FirstLine(8), "xyz a b");
    EXPECT_EQ(Attr(8, 5, 2), kBlink);
    EXPECT_EQ(Attr(8, 7, 2), kBlink);
    EXPECT_EQ(Attr(8, 8, 2), kNormal);
    EXPECT_EQ(FirstLine(9), "a b am Anfang");
}

TEST_F(Viewer, InitialSearchTextIsSearchedAtOnce) {
    WriteWholeFile(path, "eins\nzwei\nDREI und drei\n");
    fe.Script({tui::kKeyEsc});
    Show("drei");
    ASSERT_EQ(fe.screens.size(), 1u);
    EXPECT_EQ(FirstLine(0), "DREI und drei");
    EXPECT_EQ(Attr(0, 1, 2), kBlink);
    EXPECT_EQ(Attr(0, 10, 2), kBlink);
}

TEST_F(Viewer, SearchHelpersTable) {
    struct Case {
        std::string typed;
        std::string prepared;
    };
    const Case prepared[] = {
        {"b\x84r", "B\x8ER"}, {"a#b###", "A B"},
        {"  x", "  X"},       {std::string(25, 'q'), std::string(20, 'Q')},
        {"####", ""},         {"\x81\x94\x84", "\x9A\x99\x8E"},
    };
    for (const Case& c : prepared) EXPECT_EQ(tui::PrepareSearchText(c.typed), c.prepared) << c.typed;

    struct Hits {
        std::string line;
        std::string prepared;
        std::vector<std::size_t> columns;
    };
    const Hits hits[] = {
        {"aaaa", "AA", {1, 3}}, {"B\x84r b\x8Er BAR", "B\x8ER", {1, 5}}, {"nichts", "X", {}}, {"x", "", {}},
        {"ab", "ABC", {}},
    };
    for (const Hits& h : hits) EXPECT_EQ(tui::FindHits(h.line, h.prepared), h.columns) << h.line;
}

TEST_F(Viewer, LineNumbersSwitchOnAndOff) {
    WriteWholeFile(path, NumberedLines(40));
    fe.Script({'l', 0, tui::kScanDown, 'z', tui::kKeyEsc});
    Show();
    ASSERT_EQ(fe.screens.size(), 4u);
    EXPECT_EQ(Text(0, 2, 77, 80), "    ");
    EXPECT_EQ(Text(1, 2, 77, 80), "   1");
    EXPECT_EQ(Text(1, 24, 77, 80), "  23");
    EXPECT_EQ(Attr(1, 77, 2), kInverse);
    EXPECT_EQ(Text(2, 2, 77, 80), "   2");
    EXPECT_EQ(Text(3, 2, 77, 80), "    ");
}

// Lines are cut at 80 characters and lose their trailing blanks; ^Z ends the text.
TEST_F(Viewer, ReadsLinesAsTheTextFilesOfThePc) {
    WriteWholeFile(path, "kurz\r\n" + std::string(100, 'x') + "\n" + "hinten   \r\n\x1A" + "danach\n");
    fe.Script({tui::kKeyEsc});
    Show();
    EXPECT_EQ(Text(0, 1, 45, 49), "/   3");
    EXPECT_EQ(Text(0, 3), std::string(80, 'x'));
    EXPECT_EQ(Text(0, 4), util::PadRight("hinten", 80));
    EXPECT_EQ(Text(0, 5), std::string(80, ' '));
}

// Codes the screen would act on (bell, backspace, a CR alone) show as their glyphs.
TEST_F(Viewer, ControlCodesShowAsGlyphs) {
    WriteWholeFile(path, "a\ab\bc\rd\n");
    fe.Script({tui::kKeyEsc});
    Show();
    EXPECT_EQ(Text(0, 2, 1, 8), "a\ab\bc\rd ");
    EXPECT_TRUE(fe.tones.empty());
}

TEST_F(Viewer, KeyHelpAndFreeMemory) {
    WriteWholeFile(path, "x\n");
    fe.Script({0, tui::kScanF1, tui::kKeyEnter, 'm', tui::kKeyEnter, tui::kKeyEsc});
    Show();
    ASSERT_EQ(fe.screens.size(), 5u);
    EXPECT_TRUE(Shows(1, "L/Z: Zeilen-Nummern"));
    EXPECT_TRUE(Shows(1,
                      "\x18\x19 \xF1"
                      "1 Zeile  \x1A\x1B \xF1\xAB Bild"));
    std::string found;
    for (int r = 1; r <= 25; ++r) {
        std::smatch m;
        const std::string row = Text(3, r);
        if (std::regex_search(row, m, std::regex("[0-9]+ KB"))) found = m.str();
    }
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(fe.screens[4], fe.screens[2]) << "the messages leave the page as it was";
}

// With a heap too small for the file the viewer keeps what it read, says so, and gives all
// of it back at the end.
TEST_F(Viewer, FileTooLargeForTheHeap) {
    platform::MachineOptions options;
    options.heap_bytes = 90000;
    Restart(options);
    std::string text;
    for (int i = 1; i <= 1000; ++i)
        text += "Zeile " + std::to_string(i) + "." + std::string(70, '-') + "\r\n";
    WriteWholeFile(path, text);
    const std::size_t heap = platform::MemAvail();
    fe.Script({tui::kKeyEnter, 0, tui::kScanEnd, tui::kKeyEsc});
    Show();
    ASSERT_EQ(fe.screens.size(), 3u);
    EXPECT_TRUE(Shows(0, "Datei zu gro\xE1"));
    const int count = std::stoi(Text(2, 1, 46, 49));
    EXPECT_GT(count, 100);
    EXPECT_LT(count, 1000);
    EXPECT_TRUE(FirstLine(2).starts_with("Zeile " + std::to_string(count) + ".")) << FirstLine(2);
    EXPECT_EQ(platform::MemAvail(), heap);
}

TEST_F(Viewer, Refusals) {
    fe.Script({tui::kKeyEnter});
    Show();
    ASSERT_EQ(fe.screens.size(), 1u);
    EXPECT_TRUE(Shows(0, "doc.txt"));
    EXPECT_TRUE(Shows(0, "not found"));
    EXPECT_EQ(tui::WindowCount(), 0);

    // A blank in the file's name does not break it over two lines.
    path = dir / "mein handbuch.txt";
    fe.screens.clear();
    fe.Script({tui::kKeyEnter});
    Show();
    ASSERT_EQ(fe.screens.size(), 1u);
    EXPECT_TRUE(Shows(0, "/mein handbuch.txt"));

    platform::MachineOptions options;
    options.heap_bytes = 74000;
    Restart(options);
    fe.screens.clear();
    WriteWholeFile(path, "x\n");
    fe.Script({tui::kKeyEnter});
    Show();
    ASSERT_EQ(fe.screens.size(), 1u);
    EXPECT_TRUE(Shows(0, "Out of Mem"));
    EXPECT_EQ(tui::WindowCount(), 0);
}

// A name that exists but cannot be read as a file (a FIFO, a device that never ends, a
// directory) is as missing: the message, and no viewer with an empty text; nothing blocks
// (the alarm ends the test binary if it does).
TEST_F(Viewer, WhatCannotBeReadAsAFileIsNotFound) {
    for (const IrregularFile& c : kIrregularFiles) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        c.make(path);
        fe.screens.clear();
        fe.Script({tui::kKeyEnter});
        alarm(20);
        Show();
        alarm(0);
        ASSERT_EQ(fe.screens.size(), 1u);
        EXPECT_TRUE(Shows(0, "doc.txt"));
        EXPECT_TRUE(Shows(0, "not found"));
        EXPECT_FALSE(Shows(0, "Hilfe: [F1] Ende: [Esc]"));
        EXPECT_EQ(tui::WindowCount(), 0);
        fe.keys.clear();
    }
}

// An empty name asks for one; the form's value is typed over, as in every form.
TEST_F(Viewer, AsksForTheFileNameWhenNoneIsGiven) {
    WriteWholeFile(path, "gefunden\n");
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    fe.Script({'d',           'o', 'c',           '.', 't',           'x', 't',           0,
               tui::kScanDel, 0,   tui::kScanDel, 0,   tui::kScanDel, 0,   tui::kScanDel, 0,
               tui::kScanDel, 0,   tui::kScanDel, 0,   tui::kScanDel, 0,   tui::kScanDel, tui::kKeyEnter,
               tui::kKeyEsc});
    tui::ShowTextFile("", "", 1);
    std::filesystem::current_path(cwd);
    ASSERT_GE(fe.screens.size(), 2u);
    EXPECT_TRUE(Shows(0, "Datei ?"));
    EXPECT_TRUE(Shows(0, "d:\\dir\\name.ext"));
    EXPECT_EQ(FirstLine(fe.screens.size() - 1), "gefunden");
}

// ---------------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------------

const std::string kPrintFile =
    "eins\r\n" + std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c') + "\r\n" + "drei\r\n";

TEST_F(Viewer, PrintsInLinesOf80WithAFormFeedAtTheEnd) {
    struct Case {
        uint8_t port;
        Keys keys;            // printed by name: a failing row names its keys
        std::string printed;  // on that port
        const char* shown;    // in the last message
    };
    const std::string all = "eins\r\n" + std::string(80, 'a') + "\r\n" + std::string(80, 'b') + "\r\n" +
                            std::string(40, 'c') + "\r\n" + "drei\r\n\x0C\r";
    const Case cases[] = {
        {1, {'d', 'j', 13, 27}, all, "doc.txt"},
        {2, {'P', 'J', 13, 27}, all, "doc.txt"},
        {1, {'d', 'n', 27}, "", "drucken ? J/N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        Restart({});
        WriteWholeFile(path, kPrintFile);
        fe.screens.clear();
        fe.Script(c.keys);
        Show("", c.port);
        const std::string lpt = ReadWholeFile(dir / (c.port == 1 ? "LPT1.PRN" : "LPT2.PRN"));
        EXPECT_EQ(lpt, c.printed) << int(c.port);
        EXPECT_TRUE(Shows(1, "drucken ? J/N")) << int(c.port);
        EXPECT_TRUE(Shows(fe.screens.size() - 2, c.shown)) << int(c.port);
        std::remove((dir / "LPT1.PRN").c_str());
        std::remove((dir / "LPT2.PRN").c_str());
    }
}

// Esc during printing asks whether to stop: N goes on where it was, J ends the page.
TEST_F(Viewer, EscWhilePrintingAsksToStop) {
    for (const bool stop : {false, true}) {
        Restart({});
        WriteWholeFile(path, kPrintFile);
        fe.screens.clear();
        fe.typed_ahead = {{27, 0}};
        fe.typed_ahead_after = 2;  // once "drucken ?" is answered
        if (stop) {
            fe.Script({'d', 'j', 'j', tui::kKeyEsc});
        } else {
            fe.Script({'d', 'j', 'n', tui::kKeyEnter, tui::kKeyEsc});
        }
        Show();
        EXPECT_TRUE(Shows(2, "Druck-Stop ? J/N")) << stop;
        const std::string lpt = ReadWholeFile(dir / "LPT1.PRN");
        if (stop) {
            EXPECT_EQ(lpt, "eins\r\n\x0C\r");
        } else {
            EXPECT_EQ(lpt, "eins\r\n" + std::string(80, 'a') + "\r\n" + std::string(80, 'b') + "\r\n" +
                               std::string(40, 'c') + "\r\ndrei\r\n\x0C\r");
        }
        std::remove((dir / "LPT1.PRN").c_str());
    }
}

TEST_F(Viewer, PrinterNotReadyOrFailing) {
    struct Case {
        platform::PrinterTarget target;
        const char* message;
    };
    const Case cases[] = {
        {{platform::PrinterTarget::Kind::kOffline, "", {}}, "LPT1 not ready"},
        {{platform::PrinterTarget::Kind::kFile, dir / "kein-Verzeichnis/LPT1.PRN", {}}, "LPT1 not ready"},
        {{platform::PrinterTarget::Kind::kFile, "/dev/full", {}}, "Error printing"},
    };
    WriteWholeFile(path, kPrintFile);
    for (const Case& c : cases) {
        platform::MachineOptions options;
        options.lpt[0] = c.target;
        Restart(options);
        fe.screens.clear();
        fe.Script({'t', 'd', 'j', tui::kKeyEnter, tui::kKeyEsc});
        Show();
        ASSERT_EQ(fe.screens.size(), 5u) << c.message;
        EXPECT_TRUE(Shows(3, c.message)) << c.message;
        EXPECT_EQ(Text(4, 2), Text(1, 2)) << c.message;
    }
}

}  // namespace
