/*
 * Checks the stack of text windows on a simulated screen, along with the message boxes, questions,
 * sounds and key codes built around it. Opening a window saves what it covers on a limited heap
 * and makes it the target of further output, and closing gives back the cells, cursor, text area
 * and heap block in reverse order. The tests compare character codes and attribute bytes with the
 * screen, while the scripted front end `fe` supplies keys and records the tones and the screens
 * seen at each wait for a key. A test that needs another heap size or a monochrome machine calls
 * `Start` before it opens its windows.
 */
#include "tui/windows.h"

#include "tui/tests/scripted_frontend.h"

namespace {

using namespace tui_test;
using platform::TextRect;

class Windows : public TuiTest {};

bool SameRect(const TextRect& r, int x1, int y1, int x2, int y2) {
    return r.x1 == x1 && r.y1 == y1 && r.x2 == x2 && r.y2 == y2;
}

// The rectangle passed in includes the frame: columns 10 to 30 are 21 cells, namely a corner, the
// 7 of " Titel ", 12 line characters and a corner. The text area is one cell smaller on each side,
// and the cursor position counts from its corner, so it starts at (1, 1).
TEST_F(Windows, FramedWindowDrawsActiveFrameWithTitleAndClearsInside) {
    FillScreen();
    tui::OpenWindow(10, 5, 30, 9, tui::kFramed, "Titel");
    EXPECT_EQ(Row(5, 10, 30), Bytes({201}) + " Titel " + Repeat(205, 12) + Bytes({187}));
    EXPECT_EQ(Row(9, 10, 30), Bytes({200}) + Repeat(205, 19) + Bytes({188}));
    for (int r = 6; r <= 8; ++r) {
        EXPECT_EQ(Row(r, 10, 30), Bytes({186}) + std::string(19, ' ') + Bytes({186})) << "row " << r;
    }
    EXPECT_EQ(AttrAt(10, 5), 0x1F);
    EXPECT_EQ(AttrAt(20, 7), 0x1F);
    EXPECT_EQ(Row(7, 9, 9), "U");  // outside untouched: the pattern goes on
    EXPECT_TRUE(SameRect(platform::TextArea(), 11, 6, 29, 8));
    EXPECT_EQ(platform::WhereX(), 1);
    EXPECT_EQ(platform::WhereY(), 1);
    EXPECT_EQ(tui::WindowCount(), 1);
    EXPECT_EQ(tui::TopWindowX(), 11);
    EXPECT_EQ(tui::TopWindowY(), 6);
}

// Only the top window has the double frame (codes 201, 205). Opening B redraws A with the single
// one (218, 196) and clears bit 3 of its attributes, 0x1F becoming 0x17, inside as well as on the
// frame. Closing B must undo both, so the whole screen is compared with the copy taken before.
TEST_F(Windows, CoveredWindowIsSingleFramedAndDimmedUntilTheTopCloses) {
    tui::OpenWindow(1, 1, 40, 12, tui::kFramed, "A");
    const Screen with_a = CopyScreen();
    tui::OpenWindow(20, 5, 60, 20, tui::kFramed, "B");
    EXPECT_EQ(Row(1, 1, 5), Bytes({218, ' ', 'A', ' ', 196}));
    EXPECT_EQ(Row(12, 1, 2), Bytes({192, 196}));
    EXPECT_EQ(AttrAt(1, 1), 0x17);
    EXPECT_EQ(AttrAt(10, 8), 0x17);
    EXPECT_EQ(Row(5, 20, 24), Bytes({201, ' ', 'B', ' ', 205}));
    EXPECT_EQ(AttrAt(20, 5), 0x1F);
    tui::CloseWindow();
    EXPECT_EQ(CopyScreen(), with_a);
    EXPECT_TRUE(SameRect(platform::TextArea(), 2, 2, 39, 11));
}

// One row and ten columns of text give a box from (5, 5) to (16, 7). The text area still gets two
// rows, so its second row lies on the bottom frame. Clearing that row as well would wipe the
// frame, which is why row 7 is checked for its line characters.
TEST_F(Windows, ThreeRowBoxHasTwoTextRowsAndClearsOnlyTheFirst) {
    FillScreen();
    tui::OpenWindowAt(5, 5, 1, 10, tui::kFramed, "");
    EXPECT_TRUE(SameRect(platform::TextArea(), 6, 6, 15, 7));
    EXPECT_EQ(Row(6, 5, 16), Bytes({186}) + std::string(10, ' ') + Bytes({186}));
    EXPECT_EQ(Row(7, 5, 16), Bytes({200}) + Repeat(205, 10) + Bytes({188}));
    platform::WriteText("Hallo");
    EXPECT_EQ(Row(6, 6, 10), "Hallo");
    // RestoreTextArea has no two-row minimum.
    tui::RestoreTextArea();
    EXPECT_TRUE(SameRect(platform::TextArea(), 6, 6, 15, 6));
}

// A title gets a blank on each side and is then cut to 36 characters, so 40 or 36 letters both
// leave one blank and 35 letters, without the closing blank. The frame shows only what fits
// between its corners: 8 characters in a window 10 wide. An empty title stays empty and gets no
// blanks.
TEST_F(Windows, TitlesAreCutToTheBorderAndToTheirLength) {
    const std::string long_title(40, 'x');
    tui::OpenWindow(1, 1, 10, 5, tui::kFramed, long_title);
    EXPECT_EQ(tui::TopWindow()->title.view(), " " + std::string(35, 'x'));
    EXPECT_EQ(Row(1, 1, 10), Bytes({201}) + " " + std::string(7, 'x') + Bytes({187}));
    tui::OpenWindow(20, 1, 30, 5, tui::kFramed, "");
    EXPECT_EQ(tui::TopWindow()->title.view(), "");
    EXPECT_EQ(Row(1, 20, 30), Bytes({201}) + Repeat(205, 9) + Bytes({187}));
    tui::OpenWindow(40, 1, 79, 5, tui::kFramed, std::string(36, 'y'));
    EXPECT_EQ(tui::TopWindow()->title.view(), " " + std::string(35, 'y'));
}

TEST_F(Windows, UnframedWindowNeitherDimsNorBrightens) {
    tui::OpenWindow(1, 1, 40, 12, tui::kFramed, "A");
    // A cell that already has bit 3 clear acts as the probe: if closing the unframed window
    // brightened the one beneath, this 0x17 would turn into 0x1F.
    platform::ScreenMemory()[platform::CellOffset(10, 5) + 1] = 0x17;
    tui::OpenWindow(30, 3, 50, 10, tui::kUnframed, "");
    EXPECT_EQ(AttrAt(5, 5), 0x1F);
    EXPECT_EQ(AttrAt(10, 5), 0x17);
    EXPECT_TRUE(SameRect(platform::TextArea(), 30, 3, 50, 10));
    tui::CloseWindow();
    EXPECT_EQ(AttrAt(5, 5), 0x1F);
    EXPECT_EQ(AttrAt(10, 5), 0x17);
    EXPECT_EQ(Row(1, 1, 1), Bytes({201}));  // active again
}

// Dimming clears bit 3 and brightening sets it, without remembering what was there. 0x4E goes to
// 0x46 and back, but 0x17 is unchanged by dimming and comes back as 0x1F. B does not overlap A, so
// no saved cells hide this effect.
TEST_F(Windows, DimmingSetsBitThreeOnEveryCellWhenUncovered) {
    tui::OpenWindow(1, 1, 40, 12, tui::kFramed, "A");
    uint8_t* mem = platform::ScreenMemory();
    mem[platform::CellOffset(10, 5) + 1] = 0x17;  // bit 3 clear before
    mem[platform::CellOffset(10, 6) + 1] = 0x4E;
    tui::OpenWindow(50, 5, 70, 10, tui::kFramed, "B");
    EXPECT_EQ(AttrAt(10, 5), 0x17);
    EXPECT_EQ(AttrAt(10, 6), 0x46);
    tui::CloseWindow();
    EXPECT_EQ(AttrAt(10, 5), 0x1F);
    EXPECT_EQ(AttrAt(10, 6), 0x4E);
    EXPECT_EQ(AttrAt(5, 5), 0x1F);
}

TEST_F(Windows, CloseRestoresCellsCursorAndTextArea) {
    FillScreen();
    const Screen before = CopyScreen();
    tui::OpenWindow(1, 1, 40, 12, tui::kFramed, "A");
    // The text is written into A before the copy is taken, so the later comparison covers contents
    // as well as the frame. It also moves the cursor off its starting place, which shows that
    // closing restores the saved position instead of homing it.
    const Screen with_a = [] {
        platform::GotoXY(3, 2);
        platform::WriteText("abc");  // cursor now (6, 2)
        return CopyScreen();
    }();
    tui::OpenWindowCentered(5, 20, tui::kFramed, "B");
    platform::WriteText("inside B");
    // An unframed window on top of B makes the two closes below go through both kinds before A is
    // current again.
    tui::OpenWindowAt(5, 15, 3, 30, tui::kUnframed, "");
    tui::CloseWindow();
    tui::CloseWindow();
    EXPECT_EQ(CopyScreen(), with_a);
    EXPECT_EQ(platform::WhereX(), 6);
    EXPECT_EQ(platform::WhereY(), 2);
    EXPECT_TRUE(SameRect(platform::TextArea(), 2, 2, 39, 11));
    tui::CloseAllWindows();
    EXPECT_EQ(tui::WindowCount(), 0);
    EXPECT_EQ(CopyScreen(), before);
    EXPECT_TRUE(SameRect(platform::TextArea(), 1, 1, 80, 25));
    EXPECT_EQ(platform::WhereX(), 1);
}

TEST_F(Windows, HeapBlocksAreReturned) {
    const std::size_t free_before = platform::MemAvail();
    tui::OpenWindow(1, 1, 80, 25, tui::kFramed, "A");
    // A full screen is 80 x 25 cells of a character and an attribute byte each, 4000 bytes, so
    // saving what lies beneath takes at least that much from the heap.
    EXPECT_LE(platform::MemAvail(), free_before - 4000);
    tui::OpenFullScreen();
    tui::CloseAllWindows();
    EXPECT_EQ(platform::MemAvail(), free_before);
}

TEST_F(Windows, CentredRectangles) {
    struct Case {
        int rows, cols, x1, y1, x2, y2;
    };
    // Rows and columns count the text, and the frame adds two to each. 17 columns make a box 19
    // wide at 32 to 50, the odd spare column going to the left. 23 by 78 fills the screen exactly,
    // and 30 by 100 is limited to the same rectangle.
    const Case cases[] = {
        {1, 17, 32, 12, 50, 14},
        {30, 100, 1, 1, 80, 25},
        {23, 78, 1, 1, 80, 25},
        {7, 17, 32, 9, 50, 17},
    };
    for (const auto& c : cases) {
        tui::OpenWindowCentered(c.rows, c.cols, tui::kFramed, "");
        const tui::TextWindow* w = tui::TopWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->x1, c.x1) << c.rows << "x" << c.cols;
        EXPECT_EQ(w->y1, c.y1) << c.rows << "x" << c.cols;
        EXPECT_EQ(w->x2, c.x2) << c.rows << "x" << c.cols;
        EXPECT_EQ(w->y2, c.y2) << c.rows << "x" << c.cols;
        tui::CloseWindow();
    }
}

TEST_F(Windows, WrongCoordinatesAreRefused) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // Each rectangle breaks one rule: a left or top edge of 0, a right edge of 81, a bottom edge
    // of 26, only two columns, only two rows, or a left edge beyond the right one. None is taller
    // than three rows, and their report stands at the top of the current area.
    const Case refused[] = {
        {0, 1, 10, 3}, {1, 0, 10, 2}, {75, 1, 81, 3}, {1, 24, 10, 26},
        {5, 5, 6, 7},  {5, 5, 10, 6}, {10, 5, 5, 7},
    };
    tui::OpenWindow(1, 1, 80, 25, tui::kFramed, "Aussen");
    for (const auto& c : refused) {
        // A refused opening leaves the outer frame drawn inactive. Opening and closing a valid
        // window makes it active again, so the 218 checked below comes from this case and not from
        // the one before.
        tui::OpenWindow(21, 6, 60, 20, tui::kFramed, "");
        tui::CloseWindow();
        const std::size_t free_before = platform::MemAvail();
        // Clears the report of the previous case, which would otherwise satisfy the check below.
        platform::ClearArea();
        tui::OpenWindow(c.x1, c.y1, c.x2, c.y2, tui::kFramed, "X");
        EXPECT_EQ(tui::WindowCount(), 1) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        EXPECT_EQ(platform::MemAvail(), free_before);
        // The frame beneath was already drawn inactive; the text goes into the current area.
        EXPECT_EQ(Row(1, 1, 1), Bytes({218}));
        EXPECT_EQ(Row(2, 2, 19), " Wrong Coordinates");
    }
    // The smallest window: 3 by 3.
    tui::OpenWindow(5, 5, 7, 7, tui::kFramed, "");
    EXPECT_EQ(tui::WindowCount(), 2);
}

// The current area is cleared and the report stays visible on its last row, for both
// refusals of a tall window; what the caller writes next starts at the top.
TEST_F(Windows, RefusalWithTallRectangleClearsTheCurrentAreaAndShowsTheReport) {
    struct Case {
        std::size_t heap;
        int x1;
        const char* report;
    };
    // The first case fails on its left edge of 0, with plenty of heap. The second has valid edges
    // but too little memory: the window already open covers 300 cells, 600 bytes of the 1500, and
    // the next needs 70 x 10 x 2 = 1400.
    for (const Case c : {Case{450 * 1024, 0, " Wrong Coordinates"}, Case{1500, 1, " Out of Memory"}}) {
        SCOPED_TRACE(c.report);
        platform::MachineOptions options;
        options.heap_bytes = c.heap;
        // Restarting also empties the window stack, so the window left open by the first case does
        // not count in the second.
        Start(options);
        tui::OpenWindow(1, 1, 30, 10, tui::kFramed, "");
        platform::WriteText("Inhalt");
        tui::OpenWindow(c.x1, 1, 70, 10, tui::kFramed, "");
        const std::string report = c.report;
        for (int row = 2; row <= 8; ++row) EXPECT_EQ(Row(row, 2, 19), std::string(18, ' ')) << row;
        // The report is padded with blanks and cut to 18 columns, so the shorter " Out of Memory"
        // is also checked for nothing left behind it.
        EXPECT_EQ(Row(9, 2, 19), (report + std::string(18, ' ')).substr(0, 18));
        EXPECT_EQ(platform::WhereX(), 1);
        EXPECT_EQ(platform::WhereY(), 1);
        EXPECT_EQ(tui::WindowCount(), 1);
    }
}

// Three full rows are 240 cells or 480 bytes, more than the 300 available, while the 10 by 3
// window needs only 60 bytes for its cells. The largest free block must be unchanged after the
// refusal, as nothing may stay allocated.
TEST_F(Windows, OutOfMemoryIsRefused) {
    platform::MachineOptions small;
    small.heap_bytes = 300;
    Start(small);
    const std::size_t free_before = platform::MaxAvail();
    tui::OpenWindow(1, 1, 80, 3, tui::kFramed, "Gross");
    EXPECT_EQ(tui::WindowCount(), 0);
    EXPECT_EQ(platform::MaxAvail(), free_before);
    EXPECT_EQ(Row(1, 1, 14), " Out of Memory");
    // A window that fits the heap opens.
    tui::OpenWindow(1, 5, 10, 7, tui::kFramed, "");
    EXPECT_EQ(tui::WindowCount(), 1);
}

// With no window open, closing writes its report at the cursor, here column 5 of row 3, and leaves
// the count at 0. Callers can still ask for the top window's corner and get (2, 2), but
// `TopWindow` returns null. `RestoreTextArea` falls back to the whole screen.
TEST_F(Windows, ClosingAnEmptyStackSaysSo) {
    platform::GotoXY(5, 3);
    tui::CloseWindow();
    EXPECT_EQ(Row(3, 5, 23), " All Windows closed");
    EXPECT_EQ(tui::WindowCount(), 0);
    EXPECT_EQ(tui::TopWindow(), nullptr);
    EXPECT_EQ(tui::TopWindowX(), 2);
    EXPECT_EQ(tui::TopWindowY(), 2);
    platform::SetTextArea(10, 10, 20, 20);
    tui::RestoreTextArea();
    EXPECT_TRUE(SameRect(platform::TextArea(), 1, 1, 80, 25));
}

TEST_F(Windows, ToggleInverseAlternates) {
    for (int calls = 1; calls <= 5; ++calls) {
        tui::ToggleInverse();
        EXPECT_EQ(platform::TextAttr(), calls % 2 == 1 ? 0x70 : 0x1F) << calls << " calls";
    }
    // Five calls end on inverse, so a sixth puts the normal attribute back before the test ends.
    tui::ToggleInverse();
}

TEST_F(Windows, CursorShapes) {
    tui::HideCursor();
    EXPECT_FALSE(platform::Cursor().visible());
    EXPECT_EQ(platform::Cursor().start, 0x26);
    EXPECT_EQ(platform::Cursor().end, 0x07);
    tui::ShowCursor();
    EXPECT_EQ(platform::Cursor().start, 0x06);
    EXPECT_EQ(platform::Cursor().end, 0x07);

    platform::MachineOptions mono;
    mono.mono = true;
    Start(mono);
    tui::ShowCursor();
    EXPECT_EQ(platform::Cursor().start, 0x0B);
    EXPECT_EQ(platform::Cursor().end, 0x0D);
}

TEST_F(Windows, WindowColoursComeFromTheTextAttributeAndCanBeSet) {
    platform::SetTextAttr(0x4E);
    // `InitWindows` takes the text attribute in force at the moment of the call as the window
    // colour, so the attribute has to be set first.
    tui::InitWindows();
    tui::OpenWindow(1, 1, 10, 5, tui::kFramed, "");
    EXPECT_EQ(tui::TopWindow()->attr, 0x4E);
    // The foreground comes first and goes into the low four bits, the background into the high
    // ones: 2 and 3 give 0x32. Windows opened afterwards use it.
    tui::SetWindowColours(2, 3);
    tui::OpenWindow(20, 1, 30, 5, tui::kFramed, "");
    EXPECT_EQ(tui::TopWindow()->attr, 0x32);
    EXPECT_EQ(AttrAt(20, 1), 0x32);
}

// In a message a blank starts a new row and '#' stands for a blank that does not break.
// "nur#EGA#und#VGA" is therefore one row, while "Eins zwei#drei x" makes three. Kind 1 centres the
// box, and kind 0 places it at the text corner of the top window, here (11, 6).
TEST_F(Windows, MessageBoxLinesAndBlanks) {
    tui::MessageBox(1, "", "nur#EGA#und#VGA");
    EXPECT_EQ(Row(12, 32, 50), Bytes({201}) + Repeat(205, 17) + Bytes({187}));
    EXPECT_EQ(Row(13, 32, 50), Bytes({186}) + " nur EGA und VGA " + Bytes({186}));
    tui::CloseWindow();

    tui::OpenWindow(10, 5, 70, 20, tui::kFramed, "");
    tui::MessageBox(0, "Frage", "Eins zwei#drei x");
    const tui::TextWindow* w = tui::TopWindow();
    EXPECT_EQ(w->x1, 11);
    EXPECT_EQ(w->y1, 6);
    EXPECT_EQ(w->x2, 11 + 11 + 1);  // longest line 9, plus 2
    EXPECT_EQ(w->y2, 6 + 3 + 1);
    EXPECT_EQ(Row(7, 11, 23), Bytes({186}) + " Eins      " + Bytes({186}));
    EXPECT_EQ(Row(8, 11, 23), Bytes({186}) + " zwei drei " + Bytes({186}));
    EXPECT_EQ(Row(9, 11, 23), Bytes({186}) + " x         " + Bytes({186}));
}

// A path or a stored name in a message keeps its control codes as glyphs: the box keeps its
// rows and the next line stays where it belongs.
TEST_F(Windows, MessageBoxShowsControlCodesAsGlyphs) {
    tui::MessageBox(1, "", "/a\rb\n/ORX.DOC nicht#gefunden");
    const tui::TextWindow* w = tui::TopWindow();
    ASSERT_NE(w, nullptr);
    // A difference of 3 means four rows, two of frame and two of text. A carriage return or line
    // feed taken as a row break would make it larger.
    EXPECT_EQ(w->y2 - w->y1, 3);
    EXPECT_EQ(Row(w->y1 + 1, w->x1 + 1, w->x1 + 12), " /a\rb\n/ORX.D");
    EXPECT_EQ(Row(w->y1 + 2, w->x1 + 1, w->x1 + 15), " nicht gefunden");
    tui::CloseWindow();
}

// A line wider than the widest box (76 characters between the margins) goes on in the next
// row from column 2, and the line after it still starts a row of its own.
TEST_F(Windows, MessageBoxLineWiderThanTheScreenWrapsAndKeepsTheNextLine) {
    // The box has 78 columns inside, less a margin on each side, so the path splits into 76 and 24
    // characters. On the second row one blank, the 24 characters and 53 blanks add up to 78 again.
    const std::string path = "/" + std::string(99, 'p');  // 100 characters
    for (uint8_t kind : {1, 0}) {
        SCOPED_TRACE(static_cast<int>(kind));
        tui::MessageBox(kind, "", path + " nicht#gefunden");
        const tui::TextWindow* w = tui::TopWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->x1, 1);
        EXPECT_EQ(w->x2, 80);
        ASSERT_EQ(w->y2 - w->y1, 4) << "three text rows";
        const int y = w->y1 + 1;
        EXPECT_EQ(Row(y), Bytes({186}) + " " + path.substr(0, 76) + " " + Bytes({186}));
        EXPECT_EQ(Row(y + 1), Bytes({186}) + " " + path.substr(76) + std::string(53, ' ') + Bytes({186}));
        EXPECT_EQ(Row(y + 2), Bytes({186}) + " nicht gefunden" + std::string(63, ' ') + Bytes({186}));
        tui::CloseWindow();
    }
    // Lines that fit keep their box: the widest is 78 columns with one row per line.
    tui::MessageBox(1, "", std::string(76, 'x') + " y");
    EXPECT_EQ(tui::TopWindow()->x2 - tui::TopWindow()->x1, 79);
    EXPECT_EQ(tui::TopWindow()->y2 - tui::TopWindow()->y1, 3);
    EXPECT_EQ(Row(tui::TopWindow()->y1 + 2, 1, 4), Bytes({186}) + " y ");
}

TEST_F(Windows, MessageBoxAtACornerNearTheEdgeStaysOnTheScreen) {
    tui::OpenWindow(60, 18, 78, 24, tui::kFramed, "");
    // From the corner (61, 19) a box of 25 by 8 cells would reach column 85 and row 26. It is
    // moved left and up just far enough to end at column 80 and row 25, without being made
    // smaller.
    tui::MessageBox(0, "", "eine#lange#Zeile#hier a b c d e");  // 6 lines, 23 columns
    const tui::TextWindow* w = tui::TopWindow();
    EXPECT_EQ(tui::WindowCount(), 2);
    EXPECT_EQ(w->x1, 56);
    EXPECT_EQ(w->y1, 18);
    EXPECT_EQ(w->x2, 80);
    EXPECT_EQ(w->y2, 25);
    EXPECT_EQ(Row(19, 56, 80), Bytes({186}) + " eine lange Zeile hier " + Bytes({186}));
}

TEST_F(Windows, ShowMessageWaitsClicksAndFlushes) {
    tui::OpenWindow(1, 1, 80, 25, tui::kFramed, "");
    const Screen before = CopyScreen();
    // This key is scripted and is handed over only when something waits for input, whereas the two
    // pushed below are already in the keyboard buffer. The first message finds 'a' there and
    // leaves the script alone, and the second has to use 'x'.
    fe.Key('x');
    platform::PushKey('a', 0);  // typed ahead: the message takes it and flushes the rest
    platform::PushKey('b', 0);
    tui::ShowMessage(1, "Achtung");
    EXPECT_EQ(platform::KeysBuffered(), 0u);
    EXPECT_EQ(fe.keys.size(), 1u);  // the typed-ahead key closed it: no wait needed
    EXPECT_EQ(CopyScreen(), before);
    EXPECT_EQ(tui::WindowCount(), 1);
    EXPECT_TRUE(platform::Cursor().visible());
    ASSERT_GE(fe.tones.size(), 2u);
    EXPECT_EQ(fe.tones[0].hz, 2000);

    tui::ShowMessage(1, "Achtung");  // waits for the scripted key
    ASSERT_EQ(fe.screens.size(), 1u);
    EXPECT_EQ(Row(13, 36, 46, fe.screens[0].data()), Bytes({186}) + " Achtung " + Bytes({186}));
    EXPECT_EQ(CopyScreen(), before);
}

TEST_F(Windows, ShowMessageThatCannotOpenKeepsTheCallersWindow) {
    platform::MachineOptions small;
    small.heap_bytes = 400;
    Start(small);
    tui::OpenWindow(1, 1, 10, 3, tui::kFramed, "");
    tui::OpenWindow(20, 1, 29, 3, tui::kFramed, "Dialog");
    fe.Key('x');
    tui::ShowMessage(1, std::string(40, 'z'));  // the box needs more than is left
    // The message still waits for its key although no box could be opened. It must then close
    // nothing, since a close would take the caller's "Dialog" window instead.
    EXPECT_EQ(fe.keys.size(), 0u);
    EXPECT_EQ(tui::WindowCount(), 2);
    EXPECT_EQ(tui::TopWindow()->title.view(), " Dialog ");
}

TEST_F(Windows, AskYesNo) {
    struct Case {
        std::vector<uint8_t> keys;
        bool answer;
        int warnings;  // ignored keys
    };
    const Case cases[] = {
        {{'j'}, true, 0},       {{'J'}, true, 0},        {{'y'}, true, 0}, {{'Y'}, true, 0},
        {{'n'}, false, 0},      {{'N'}, false, 0},       {{27}, false, 0}, {{'x', 13, ' ', 'j'}, true, 3},
        {{'a', 'n'}, false, 1}, {{0, 59, 'y'}, true, 1},  // F1 is one ignored key
    };
    tui::OpenWindow(1, 1, 80, 25, tui::kFramed, "");
    const Screen before = CopyScreen();
    for (const auto& c : cases) {
        fe.keys.clear();
        fe.tones.clear();
        fe.screens.clear();
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            // A 0 in the list is not a key of its own but marks the next value as a scan code, so
            // `{0, 59, 'y'}` is two keys: F1 and then y.
            if (c.keys[i] == 0) {
                fe.Extended(c.keys[++i]);
            } else {
                fe.Key(c.keys[i]);
            }
        }
        EXPECT_EQ(tui::AskYesNo(1, 0, "Sicher?"), c.answer);
        int warnings = 0;
        // A single warning contains exactly one tone of 500 Hz, so counting those tones counts the
        // warnings, one for each ignored key.
        for (const auto& t : fe.tones) warnings += t.hz == 500;
        EXPECT_EQ(warnings, c.warnings);
        EXPECT_EQ(CopyScreen(), before);
        EXPECT_EQ(tui::WindowCount(), 1);
        ASSERT_FALSE(fe.screens.empty());
        EXPECT_EQ(Row(13, 34, 48, fe.screens[0].data()), Bytes({186}) + " Sicher? J/N " + Bytes({186}));
    }
}

TEST_F(Windows, AskYesNoSoundsFirst) {
    const std::pair<uint8_t, uint16_t> cases[] = {
        {1, 1000}, {2, 1000}, {3, 2000}};  // alarm starts at 1000 Hz
    for (const auto& [sound, first_hz] : cases) {
        fe.tones.clear();
        fe.Key('n');
        tui::AskYesNo(1, sound, "?");
        ASSERT_FALSE(fe.tones.empty());
        EXPECT_EQ(fe.tones[0].hz, first_hz) << "sound " << int(sound);
        EXPECT_EQ(fe.tones.back().hz, 0);
    }
    fe.tones.clear();
    fe.Key('n');
    // Sound number 4 stands for silence: neither asking nor answering with a valid key may produce
    // a tone.
    tui::AskYesNo(1, 4, "?");
    EXPECT_TRUE(fe.tones.empty());
}

// Tones relative to the first one.
std::vector<Tone> FromStart(const std::vector<Tone>& tones, uint64_t start) {
    // `start` has to be read before the sound is played. The times are unsigned, and a later start
    // would wrap round to huge values.
    std::vector<Tone> out;
    for (const auto& t : tones) out.push_back({t.at_ms - start, t.hz});
    return out;
}

TEST_F(Windows, SoundWarningTimings) {
    uint64_t start = platform::ElapsedMs();
    tui::SoundWarning(1);
    // One warning is three tones of 1000 Hz, each 100 ms long with 50 ms of silence after it, and
    // then 500 Hz for 200 ms: 3 x 150 + 200 = 650 ms. An entry of 0 Hz marks the speaker being
    // switched off.
    const std::vector<Tone> once = {{0, 1000},   {100, 0}, {150, 1000}, {250, 0},
                                    {300, 1000}, {400, 0}, {450, 500},  {650, 0}};
    EXPECT_EQ(FromStart(fe.tones, start), once);
    EXPECT_EQ(platform::ElapsedMs() - start, 650u);

    fe.tones.clear();
    start = platform::ElapsedMs();
    // When repeated, each round has a pause of 300 ms in front of it, the first included, which a
    // single warning does not have. Each round records eight entries, so index 8 is the start of
    // the second.
    tui::SoundWarning(2);
    ASSERT_EQ(fe.tones.size(), 16u);
    EXPECT_EQ(fe.tones[0].at_ms - start, 300u);
    EXPECT_EQ(fe.tones[8].at_ms - start, 300u + 650u + 300u);
    EXPECT_EQ(platform::ElapsedMs() - start, 2 * (300u + 650u));
    EXPECT_EQ(platform::SpeakerFrequency(), 0);
}

TEST_F(Windows, SoundClickTimings) {
    uint64_t start = platform::ElapsedMs();
    tui::SoundClick(1);
    EXPECT_EQ(FromStart(fe.tones, start), (std::vector<Tone>{{0, 2000}, {3, 0}}));
    EXPECT_EQ(platform::ElapsedMs() - start, 3u);
    fe.tones.clear();
    start = platform::ElapsedMs();
    // Several clicks are each followed by 100 ms of silence, even the last one, giving 3 x (3 +
    // 100) = 309 ms. A single click returns after its 3 ms with no pause.
    tui::SoundClick(3);
    EXPECT_EQ(FromStart(fe.tones, start),
              (std::vector<Tone>{{0, 2000}, {3, 0}, {103, 2000}, {106, 0}, {206, 2000}, {209, 0}}));
    EXPECT_EQ(platform::ElapsedMs() - start, 309u);
}

TEST_F(Windows, SoundAlarmSweeps) {
    const uint64_t start = platform::ElapsedMs();
    tui::SoundAlarm(1);
    std::vector<Tone> expected;
    uint64_t t = 0;
    for (int j = 1; j <= 3; ++j) {
        // Each of the three sweeps has 11 steps of 2 ms, rising from 1000 to 3000 Hz in the first
        // and from 3000 to 9000 Hz in the third. The 22 ms of sound and 51 ms of silence make 73
        // ms a sweep, 219 ms for the whole alarm.
        for (int k = 5; k <= 15; ++k, t += 2) expected.push_back({t, static_cast<uint16_t>(j * k * 200)});
        expected.push_back({t, 0});
        t += 51;
    }
    EXPECT_EQ(FromStart(fe.tones, start), expected);
    EXPECT_EQ(platform::ElapsedMs() - start, 3u * (22 + 51));

    fe.tones.clear();
    const uint64_t start2 = platform::ElapsedMs();
    tui::SoundAlarm(2);
    ASSERT_FALSE(fe.tones.empty());
    EXPECT_EQ(fe.tones[0].at_ms - start2, 300u);
    EXPECT_EQ(platform::ElapsedMs() - start2, 2u * (300 + 219));
}

// The clock is checked as well as the tones, because a count of zero or less must also skip the
// pauses that come with repeated sounds.
TEST_F(Windows, NoSoundForZeroOrLess) {
    const uint64_t start = platform::ElapsedMs();
    for (int n : {0, -1}) {
        tui::SoundClick(n);
        tui::SoundAlarm(n);
        tui::SoundWarning(n);
    }
    EXPECT_TRUE(fe.tones.empty());
    EXPECT_EQ(platform::ElapsedMs(), start);
}

// `ReadKeyCode` reports the scan code only for keys whose character is 0, such as 72 here. For
// ordinary keys it is replaced by 0, so callers can compare with `{'a', 0}` whatever key position
// produced the character. Keys come out in the order they were pushed.
TEST_F(Windows, KeyCodes) {
    platform::PushKey('a', 0x1E);
    platform::PushKey(0, 72);
    platform::PushKey(13, 0x1C);
    EXPECT_TRUE(tui::KeyWaiting());
    EXPECT_EQ(tui::ReadKeyCode(), (tui::KeyCode{'a', 0}));
    EXPECT_EQ(tui::ReadKeyCode(), (tui::KeyCode{0, 72}));
    EXPECT_EQ(tui::ReadKeyCode(), (tui::KeyCode{13, 0}));
    EXPECT_FALSE(tui::KeyWaiting());
    fe.Extended(tui::kScanF1);
    EXPECT_EQ(tui::ReadKeyCode(), (tui::KeyCode{0, 59}));
}

}  // namespace
