/*
 * Checks the text screen by driving the writing, cursor and area calls and then reading characters
 * and attributes straight from screen memory. Cursor positions count from 1 inside the current
 * text area, while the helpers here address the whole screen, so expected values often differ by
 * the area's offset. Tests of inner areas first fill the screen with a marker, which exposes a
 * write outside the area. The machine is global state, so the fixture restarts it before each
 * test, and table tests that need a blank screen restart it for each case.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/tests/fake_frontend.h"

namespace {

using namespace platform;

// The characters of columns x1..x2 of a row.
std::string Row(int row, int x1 = 1, int x2 = kColumns) {
    std::string s;
    // A cell takes two bytes, the character and then its attribute; only the character is
    // collected here.
    for (int c = x1; c <= x2; ++c) s += static_cast<char>(ScreenMemory()[CellOffset(c, row)]);
    return s;
}
uint8_t AttrAt(int column, int row) {
    return ScreenMemory()[CellOffset(column, row) + 1];
}

class Text : public ::testing::Test {
  protected:
    void SetUp() override { InitMachine(MachineOptions{}); }
    // Marks every cell with '.' in attribute 0x4E, so writes outside an area show.
    static void FillScreen() {
        for (std::size_t i = 0; i < kScreenBytes; i += 2)
            ScreenMemory()[i] = '.', ScreenMemory()[i + 1] = 0x4E;
    }
};

TEST_F(Text, StartsBlankInModeThreeWithFullScreenArea) {
    for (int r = 1; r <= kRows; ++r) EXPECT_EQ(Row(r), std::string(kColumns, ' '));
    EXPECT_EQ(AttrAt(1, 1), 0x07);
    EXPECT_EQ(AttrAt(80, 25), 0x07);
    EXPECT_EQ(VideoModeByte(), 3);
    EXPECT_EQ(LastTextMode(), 3);
    EXPECT_FALSE(MonoDisplay());
    EXPECT_EQ(TextAttr(), 0x07);
    const TextRect a = TextArea();
    EXPECT_EQ((std::array{a.x1, a.y1, a.x2, a.y2}), (std::array<uint8_t, 4>{1, 1, 80, 25}));
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 1);
    EXPECT_TRUE(Cursor().visible());
    EXPECT_TRUE(BlinkEnabled());
}

TEST_F(Text, MonoAdapterStartsInModeSevenWithMonoCursor) {
    // SetUp has already started a colour machine; this second start replaces it.
    MachineOptions o;
    o.mono = true;
    InitMachine(o);
    EXPECT_EQ(VideoModeByte(), 7);
    EXPECT_EQ(LastTextMode(), 7);
    EXPECT_TRUE(MonoDisplay());
    EXPECT_EQ(Cursor().start, 11);
    EXPECT_EQ(Cursor().end, 13);
}

TEST_F(Text, WritingWrapsAtTheRightEdgeAndScrollsAtTheBottomOfAnInnerArea) {
    FillScreen();
    SetTextAttr(0x1F);
    SetTextArea(3, 2, 6, 4);  // 4 columns, 3 rows
    ClearArea();
    // Ten characters in four columns give ABCD, EFGH and IJ, leaving the cursor at column 3 of the
    // area's row 3.
    WriteText("ABCDEFGHIJ");
    EXPECT_EQ(Row(2, 3, 6), "ABCD");
    EXPECT_EQ(Row(3, 3, 6), "EFGH");
    EXPECT_EQ(Row(4, 3, 6), "IJ  ");
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 3);
    WriteText("KL");  // fills the last cell: the area scrolls at once
    EXPECT_EQ(Row(2, 3, 6), "EFGH");
    EXPECT_EQ(Row(3, 3, 6), "IJKL");
    EXPECT_EQ(Row(4, 3, 6), "    ");
    // The row scrolled in is blank in the current text attribute, not in the marker's.
    EXPECT_EQ(AttrAt(3, 4), 0x1F);
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 3);
    WriteText("MN");
    EXPECT_EQ(Row(4, 3, 6), "MN  ");
    // Nothing outside the area changed.
    EXPECT_EQ(Row(1), std::string(80, '.'));
    EXPECT_EQ(Row(5), std::string(80, '.'));
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(Row(r, 1, 2), "..") << r;
        EXPECT_EQ(Row(r, 7, 80), std::string(74, '.')) << r;
        EXPECT_EQ(AttrAt(2, r), 0x4E);
        EXPECT_EQ(AttrAt(7, r), 0x4E);
    }
}

TEST_F(Text, OneRowAreaScrollsIntoABlankRow) {
    FillScreen();
    SetTextArea(10, 5, 14, 5);
    // The area is five columns wide: "abcde" fills its only row and scrolls away at once, so just
    // "fg" remains.
    WriteText("abcdefg");
    EXPECT_EQ(Row(5, 9, 15), ".fg   .");
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 1);
    EXPECT_EQ(Row(4, 10, 14), ".....");
    EXPECT_EQ(Row(6, 10, 14), ".....");
}

TEST_F(Text, FramedInnerAreaKeepsItsFrame) {
    // A frame drawn straight into screen memory around an area, as the window stack does.
    FillScreen();
    for (int c = 20; c <= 31; ++c)
        ScreenMemory()[CellOffset(c, 10)] = '=', ScreenMemory()[CellOffset(c, 15)] = '=';
    for (int r = 11; r <= 14; ++r)
        ScreenMemory()[CellOffset(20, r)] = '|', ScreenMemory()[CellOffset(31, r)] = '|';
    SetTextArea(21, 11, 30, 14);
    ClearArea();
    for (int i = 1; i <= 6; ++i) WriteLine("line " + std::to_string(i));
    EXPECT_EQ(Row(10, 20, 31), std::string(12, '='));
    EXPECT_EQ(Row(11, 20, 31), "|line 4    |");
    EXPECT_EQ(Row(12, 20, 31), "|line 5    |");
    EXPECT_EQ(Row(13, 20, 31), "|line 6    |");
    EXPECT_EQ(Row(14, 20, 31), "|          |");
    EXPECT_EQ(Row(15, 20, 31), std::string(12, '='));
    EXPECT_EQ(WhereY(), 4);
}

TEST_F(Text, ControlCharactersMoveTheCursor) {
    struct Case {
        const char* text;
        int x, y;
        const char* row1;
        const char* row2;
    };
    const Case cases[] = {
        {"abc\r", 1, 1, "abc  ", "     "},
        {"abc\rX", 2, 1, "Xbc  ", "     "},
        {"abc\n", 4, 2, "abc  ", "     "},  // line feed keeps the column
        {"abc\r\nd", 2, 2, "abc  ", "d    "},
        {"abc\b\bX", 3, 1, "aXc  ", "     "},                // backspace moves, it does not erase
        {"\b\bX", 2, 1, "X    ", "     "},                   // not past column 1
        {"a\aBc", 4, 1, "aBc  ", "     "},                   // the bell is heard, not shown
        {"a\x01\x1b\xdb", 5, 1, "a\x01\x1b\xdb ", "     "},  // other codes are glyphs
    };
    for (const Case& c : cases) {
        // Each case needs a blank screen and the cursor at its start, since the rows are compared
        // in full.
        InitMachine(MachineOptions{});
        SetTextArea(1, 1, 5, 3);
        WriteText(c.text);
        EXPECT_EQ(WhereX(), c.x) << c.text;
        EXPECT_EQ(WhereY(), c.y) << c.text;
        EXPECT_EQ(Row(1, 1, 5), c.row1) << c.text;
        EXPECT_EQ(Row(2, 1, 5), c.row2) << c.text;
    }
}

// Stored texts: the same bytes that move the cursor above are glyphs here, without a sound;
// wrapping and scrolling at the area's edges stay.
TEST_F(Text, GlyphsShowEveryCodeAsItsGlyph) {
    struct Case {
        std::string text;
        int x, y;
        const char* row1;
        const char* row2;
    };
    // Five glyphs fill a row, so "ab\r\nc" leaves the cursor at (1, 2). With five CRs and an LF,
    // the LF is drawn as the first glyph of row 2 and the cursor ends at (2, 2).
    const Case cases[] = {
        {"ab\r\nc", 1, 2, "ab\r\nc", "     "},
        {"a\b\aB", 5, 1, "a\b\aB ", "     "},
        {std::string("x\0y", 3), 4, 1, "x\0y  ", "     "},
        {"\r\r\r\r\r\n", 2, 2, "\r\r\r\r\r", "\n    "},
    };
    fakes::FakeFrontend fe;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        InitMachine(MachineOptions{});
        SetTextArea(1, 1, 5, 3);
        WriteGlyphs(c.text);
        EXPECT_EQ(WhereX(), c.x);
        EXPECT_EQ(WhereY(), c.y);
        // The explicit length of 5 keeps a zero byte in the expected row from ending the string
        // early.
        EXPECT_EQ(Row(1, 1, 5), std::string(c.row1, 5));
        EXPECT_EQ(Row(2, 1, 5), std::string(c.row2, 5));
    }
    EXPECT_TRUE(fe.speaker.empty()) << "BEL is a glyph, not a tone";
}

TEST_F(Text, LineFeedAtTheBottomScrolls) {
    SetTextArea(1, 1, 5, 2);
    // The final line feed comes on the bottom row: "ab" scrolls out, "cd" moves up, and the cursor
    // keeps column 3.
    WriteText("ab\r\ncd\n");
    EXPECT_EQ(Row(1, 1, 5), "cd   ");
    EXPECT_EQ(Row(2, 1, 5), "     ");
    EXPECT_EQ(WhereX(), 3);
    EXPECT_EQ(WhereY(), 2);
}

TEST_F(Text, BellSoundsAShortToneThroughTheSpeaker) {
    fakes::FakeFrontend fe;
    WriteChar('\a');
    // The tone is switched on and then off again with 0; the single delay poll is the wait in
    // which it sounds.
    EXPECT_EQ(fe.speaker, (std::vector<uint16_t>{800, 0}));
    ASSERT_EQ(fe.polls.size(), 1u);
    EXPECT_EQ(fe.polls[0].kind, PollKind::kDelay);
    EXPECT_EQ(SpeakerFrequency(), 0);
}

TEST_F(Text, GotoOutsideTheAreaAndInvalidAreasAreIgnored) {
    // The area has 10 columns and 5 rows, so (10, 5) is its last cell. Column 11 and row 6 would
    // be valid on the screen but are refused, because positions are relative to the area.
    SetTextArea(11, 6, 20, 10);
    GotoXY(10, 5);
    EXPECT_EQ(WhereX(), 10);
    EXPECT_EQ(WhereY(), 5);
    for (auto [x, y] :
         std::initializer_list<std::pair<int, int>>{{0, 1}, {1, 0}, {11, 1}, {1, 6}, {-1, -1}}) {
        GotoXY(x, y);
        EXPECT_EQ(WhereX(), 10);
        EXPECT_EQ(WhereY(), 5);
    }
    // These areas start left of column 1, pass column 80, pass row 25, or have their edges in
    // reverse order. Each must leave the old area in force.
    for (auto [x1, y1, x2, y2] : std::initializer_list<std::array<int, 4>>{
             {0, 1, 5, 5}, {1, 1, 81, 5}, {1, 1, 5, 26}, {6, 1, 5, 5}, {1, 6, 5, 5}}) {
        SetTextArea(x1, y1, x2, y2);
        EXPECT_EQ(TextArea().x1, 11);
        EXPECT_EQ(TextArea().y2, 10);
    }
    SetTextArea(80, 25, 80, 25);  // a single cell is valid
    EXPECT_EQ(TextArea().x1, 80);
    // Setting a valid area also moves the cursor to its first cell.
    EXPECT_EQ(WhereX(), 1);
}

// The BIOS cursor counts from 0 across the whole screen, so its column is the area's left edge
// plus x minus 2. For x = 3 in an area starting at 11 that is 12, and two more characters make it
// 14.
TEST_F(Text, BiosCursorFollowsTheTextCursorInAbsoluteCoordinates) {
    SetTextArea(11, 6, 20, 10);
    EXPECT_EQ(Cursor().column, 10);
    EXPECT_EQ(Cursor().row, 5);
    GotoXY(3, 2);
    EXPECT_EQ(Cursor().column, 12);
    EXPECT_EQ(Cursor().row, 6);
    WriteText("xy");
    EXPECT_EQ(Cursor().column, 14);
}

TEST_F(Text, ClearToEolAndClearAreaUseTheTextAttribute) {
    FillScreen();
    SetTextArea(5, 3, 12, 6);
    SetTextAttr(0x70);
    // Area position (3, 2) is screen column 7, row 4. Clearing to the line end therefore blanks
    // columns 7 to 12 and stops at the area's edge, not the screen's.
    GotoXY(3, 2);
    ClearToEol();
    EXPECT_EQ(Row(4, 4, 13), "...      .");
    EXPECT_EQ(AttrAt(6, 4), 0x4E);
    EXPECT_EQ(AttrAt(7, 4), 0x70);
    EXPECT_EQ(AttrAt(12, 4), 0x70);
    EXPECT_EQ(AttrAt(13, 4), 0x4E);
    EXPECT_EQ(WhereX(), 3);  // the cursor stays
    SetTextAttr(0x1E);
    ClearArea();
    for (int r = 3; r <= 6; ++r) {
        EXPECT_EQ(Row(r, 4, 13), ".        .");
        EXPECT_EQ(AttrAt(5, r), 0x1E);
    }
    EXPECT_EQ(Row(2, 4, 13), "..........");
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 1);
}

TEST_F(Text, InsertAndDeleteLineShiftRowsInsideTheArea) {
    FillScreen();
    SetTextArea(2, 2, 4, 5);
    ClearArea();
    for (int y = 1; y <= 4; ++y) {
        GotoXY(1, y);
        WriteText(std::string(2, static_cast<char>('0' + y)));  // the last column would scroll
    }
    // Row 2 of the area is screen row 3. The rows from there down move by one, and the new blank
    // row takes the attribute set just below.
    GotoXY(2, 2);
    SetTextAttr(0x2A);
    InsertLine();
    EXPECT_EQ(Row(2, 1, 5), ".11 .");
    EXPECT_EQ(Row(3, 1, 5), ".   .");
    EXPECT_EQ(Row(4, 1, 5), ".22 .");
    EXPECT_EQ(Row(5, 1, 5), ".33 .");  // 44 fell off
    EXPECT_EQ(AttrAt(3, 3), 0x2A);
    EXPECT_EQ(Row(6, 1, 5), ".....");
    GotoXY(1, 1);
    // Deleting the top row pulls the others up, so the blank row inserted before is now first and
    // a new one appears at the bottom.
    DeleteLine();
    EXPECT_EQ(Row(2, 1, 5), ".   .");
    EXPECT_EQ(Row(3, 1, 5), ".22 .");
    EXPECT_EQ(Row(4, 1, 5), ".33 .");
    EXPECT_EQ(Row(5, 1, 5), ".   .");
    EXPECT_EQ(AttrAt(3, 5), 0x2A);
    EXPECT_EQ(Row(1, 1, 5), ".....");
}

TEST_F(Text, CursorShapeVisibility) {
    struct Case {
        uint8_t start, end;
        bool visible;
    };
    // Bit 0x20 in the start line hides the cursor whatever the other bits say, and so does a start
    // line below the end line, as in 7 to 6.
    for (const Case& c : {Case{6, 7, true}, Case{11, 13, true}, Case{0x26, 0x07, false},
                          Case{0x20, 0x07, false}, Case{7, 6, false}}) {
        SetCursorShape(c.start, c.end);
        EXPECT_EQ(Cursor().visible(), c.visible) << int(c.start) << "," << int(c.end);
    }
}

TEST_F(Text, SetTextModeResetsScreenAreaAttributeAndCursor) {
    SetTextArea(5, 5, 10, 10);
    SetTextAttr(0x1F);
    WriteText("hello");
    SetCursorShape(0x26, 0x07);
    // The mode switch has to undo the area, attribute, text and hidden cursor set up above. The
    // cursor shape follows the mode: 11 to 13 in mode 7, 6 to 7 in mode 3.
    SetTextMode(7);
    EXPECT_EQ(VideoModeByte(), 7);
    EXPECT_EQ(LastTextMode(), 3);  // the mode found at start does not change
    EXPECT_EQ(Row(5), std::string(80, ' '));
    EXPECT_EQ(AttrAt(5, 5), 0x07);
    EXPECT_EQ(TextAttr(), 0x07);
    EXPECT_EQ(TextArea().x1, 1);
    EXPECT_EQ(TextArea().y2, 25);
    EXPECT_EQ(Cursor().start, 11);
    EXPECT_EQ(Cursor().column, 0);
    SetTextMode(3);
    EXPECT_EQ(VideoModeByte(), 3);
    EXPECT_EQ(Cursor().start, 6);
    EXPECT_EQ(Cursor().end, 7);
}

TEST_F(Text, BlinkSetting) {
    SetBlink(false);
    EXPECT_FALSE(BlinkEnabled());
    SetBlink(true);
    EXPECT_TRUE(BlinkEnabled());
    // Turned off first, so that the final check can only pass if the restart turns blinking on
    // again.
    SetBlink(false);
    InitMachine(MachineOptions{});
    EXPECT_TRUE(BlinkEnabled());
}

}  // namespace
