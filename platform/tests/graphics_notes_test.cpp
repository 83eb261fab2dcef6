// The notes of text cells and symbols: reported while the pixels bear them out, hidden while
// something covers them, back when an image restores them, gone when erased.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/host.h"

namespace {

using namespace platform;

constexpr std::array<uint16_t, 3> kBar = {0b111, 0b101, 0b111};

class GraphicsNotes : public ::testing::Test {
  protected:
    void SetUp() override {
        KeepGraphicsNotes(true);
        InitMachine(MachineOptions{});
        InitGraph(kDriverVga, kModeVgaHi);
    }
    void TearDown() override { KeepGraphicsNotes(false); }
    static std::vector<std::u32string> Symbols() {
        std::vector<std::u32string> out;
        for (const ShownSymbol& s : GraphicsShownSymbols()) out.push_back(s.text);
        return out;
    }
    static void Symbol(int x, int y, int colour, std::u32string_view text) {
        PutBitmap(x, y, kBar, 3, colour);
        NoteSymbol(x, y, kBar, 3, colour, text);
    }
};

TEST_F(GraphicsNotes, ASymbolIsShownWhileItsDotsAreThere) {
    Symbol(100, 200, 15, U"♃");
    const std::vector<ShownSymbol> shown = GraphicsShownSymbols();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, U"♃");
    EXPECT_EQ(shown[0].colour, 15);
    EXPECT_EQ(shown[0].column, 101 * kColumns / 640);
    EXPECT_EQ(shown[0].x, 100);

    // Covered by a saved and restored box: hidden, then back.
    const uint32_t size = ImageSize(90, 190, 120, 210);
    std::vector<uint8_t> beneath(size);
    GetImage(90, 190, 120, 210, beneath.data());
    FillBox(90, 190, 120, 210, 3);
    EXPECT_TRUE(Symbols().empty());
    PutImage(90, 190, beneath.data());
    EXPECT_EQ(Symbols(), std::vector<std::u32string>{U"♃"});

    // A dot of another colour over it: not what was drawn any more.
    PutPixel(100, 200, 4);
    EXPECT_TRUE(Symbols().empty());
}

TEST_F(GraphicsNotes, WithoutAFrontendThatAsksNothingIsNotedButTheGridsCharacter) {
    KeepGraphicsNotes(false);
    EXPECT_FALSE(GraphicsNotesKept());
    Symbol(100, 200, 15, U"♃");
    MoveTo(16, 16);
    OutText("X");
    NoteTextCell(3, 3, 'X');
    EXPECT_TRUE(GraphicsShownSymbols().empty());
    EXPECT_EQ(GraphicsShownText()[2 * kColumns + 2].ch, 0);
    EXPECT_EQ(GraphicsTextCells()[2 * kColumns + 2], 'X');
}

TEST_F(GraphicsNotes, ErasingInTheBackgroundOrWithNoTextTakesTheNoteBack) {
    SetBkColor(1);
    Symbol(10, 10, 15, U"♈");
    Symbol(30, 10, 15, U"MC");
    EXPECT_EQ(Symbols(), (std::vector<std::u32string>{U"♈", U"MC"}));
    Symbol(10, 10, 1, U"♈");  // drawn over in the background colour
    Symbol(30, 10, 15, U"");  // an erasing block
    PutBitmap(30, 10, kBar, 3, 15);
    EXPECT_TRUE(Symbols().empty());
    Symbol(50, 10, 15, U"☉");
    ClearDevice();
    PutBitmap(50, 10, kBar, 3, 15);
    EXPECT_TRUE(Symbols().empty());  // a cleared screen forgets its notes
}

// A work screen redraws the same places over and over: each place keeps its newest note, in
// the order they were last drawn, and more places than fit push out the oldest.
TEST_F(GraphicsNotes, RedrawingAPlaceKeepsOneNoteAndTheOldestGoFirst) {
    Symbol(4, 4, 15, U"A");
    for (int round = 0; round < 3000; ++round) Symbol(4 + 8 * (round % 3), 20, 2 + round % 3, U"B");
    Symbol(4, 20, 15, U"C");
    EXPECT_EQ(Symbols(), (std::vector<std::u32string>{U"A", U"B", U"B", U"C"}));
    EXPECT_EQ(GraphicsShownSymbols().back().colour, 15);

    ClearDevice();
    for (int i = 0; i < 600; ++i)
        Symbol(4 * (i % 150), 40 + 4 * (i / 150), 15, std::u32string(1, U'a' + i % 26));
    const std::vector<ShownSymbol> shown = GraphicsShownSymbols();
    ASSERT_EQ(shown.size(), 512u);
    EXPECT_EQ(shown.front().x, 4 * (88 % 150)) << "the 88 oldest notes are gone";
    EXPECT_EQ(shown.back().text, std::u32string(1, U'a' + 599 % 26));
}

TEST_F(GraphicsNotes, ATextCellIsShownWhereItsCharacterIsDrawn) {
    SetColor(14);
    MoveTo(16, 40);
    NoteTextCell(3, 3, 'R');
    OutText("R");
    std::vector<ShownText> text = GraphicsShownText();
    ASSERT_EQ(text.size(), static_cast<std::size_t>(kColumns * kRows));
    EXPECT_EQ(text[2 * kColumns + 2].ch, 'R');
    EXPECT_EQ(text[2 * kColumns + 2].colour, 14);
    EXPECT_EQ(text[2 * kColumns + 2].x, 16);
    EXPECT_EQ(text[0].ch, 0);

    // Written over inside a shifted viewport (a box), then the box taken away: the cell's
    // character at its place on the grid counts again.
    SetViewPort(5, 37, 100, 100, true);
    MoveTo(0, 0);
    SetColor(15);
    NoteTextCell(3, 3, 'X');
    OutText("X");
    EXPECT_EQ(GraphicsShownText()[2 * kColumns + 2].ch, 'X');
    SetViewPort(0, 0, 639, 479, true);
    FillBox(0, 30, 120, 60, 0);
    EXPECT_EQ(GraphicsShownText()[2 * kColumns + 2].ch, 0);  // nothing drawn there now
    GraphicsTextCells()[2 * kColumns + 2] = 'R';             // the box's owner puts the grid back
    SetColor(14);
    MoveTo(16, 40);
    OutText("R");
    EXPECT_EQ(GraphicsShownText()[2 * kColumns + 2].ch, 'R');
}

}  // namespace
