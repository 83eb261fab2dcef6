/*
 * Checks how the emulated screen becomes a picture, a text dump and files. The tests write
 * characters and attributes straight into screen memory, or draw in graphics mode, then call
 * RenderScreen and compare pixels with patterns built from the machine's own font. The machine is
 * global state, so it has to be initialised before a test touches the screen; the RenderTest
 * fixture does this before each of its tests. PNG output is verified by reading it back, and
 * snapshots by comparing their files with the functions that produce the same content in memory.
 */
#include "frontend/render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/png.h"
#include "frontend/snapshot.h"
#include "platform/host.h"

namespace {

using frontend::RenderScreen;
using frontend::StandardColour;

// Column and row count from 1. A cell is two bytes, the character and then its attribute; writing
// them directly leaves the cursor and the current text colour alone.
void PutCell(int column, int row, uint8_t ch, uint8_t attr) {
    uint8_t* cell = platform::ScreenMemory() + platform::CellOffset(column, row);
    cell[0] = ch;
    cell[1] = attr;
}

// The 8 x 16 pixels of a text cell (1-based column and row) as '#' (foreground) and '.'
// (background), row by row, after checking that only those two colours occur.
std::string CellPicture(const frontend::Image& image, int column, int row, uint32_t fg, uint32_t bg) {
    std::string out;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Turns the 1-based cell into a pixel index. For column 3, row 2 in a picture 640
            // wide, the top left pixel is (1 * 16 + 0) * 640 + 2 * 8 = 10256.
            const uint32_t p = image.pixels[((row - 1) * 16 + y) * image.width + (column - 1) * 8 + x];
            EXPECT_TRUE(p == fg || p == bg) << std::hex << p << " at " << x << "," << y;
            out += p == fg ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

// The expected picture of a character, taken from the font and in the same form as CellPicture.
// Rows from first_solid_row on are filled, which stands for a cursor or an underline; the default
// of 16 lies below the last row and fills nothing.
std::string GlyphPicture(uint8_t ch, int first_solid_row = 16) {
    std::string out;
    for (int y = 0; y < 16; ++y) {
        // A glyph takes 16 bytes, one per row, with the leftmost pixel in the highest bit; 'A' is
        // code 65, so its rows start at byte 1040.
        const uint8_t bits = y >= first_solid_row ? 0xFF : platform::Font8x16()[ch * 16 + y];
        for (int x = 0; x < 8; ++x) out += (bits & (0x80 >> x)) ? '#' : '.';
        out += '\n';
    }
    return out;
}

class RenderTest : public ::testing::Test {
  protected:
    // Resets the machine before each test, so no cells, cursor shape or blink setting carry over
    // from the test before.
    void SetUp() override { platform::InitMachine({}); }
};

TEST(StandardColours, AreThePcPalette) {
    // The index is the colour number used in attributes. Number 6 breaks the pattern: it is brown,
    // with half the green that a dark yellow would have.
    const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(StandardColour(i), expected[i]) << i;
}

TEST_F(RenderTest, TextCellShowsItsGlyphInItsColours) {
    platform::SetCursorShape(0x20, 0);  // hidden, so only the cells show
    // The low four bits are the foreground and the next bits the background: 0x1E is 14 on 1, and
    // 0x4A below is 10 on 4.
    PutCell(3, 2, 'A', 0x1E);
    // The last cell of the screen, so a wrong row length or an offset by one would show. Code 0xDB
    // is the full block.
    PutCell(80, 25, 0xDB, 0x4A);
    const frontend::Image image = RenderScreen();
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    EXPECT_EQ(CellPicture(image, 3, 2, StandardColour(14), StandardColour(1)), GlyphPicture('A'));
    EXPECT_EQ(CellPicture(image, 80, 25, StandardColour(10), StandardColour(4)), GlyphPicture(0xDB));
    // The glyph really has pixels of both kinds, so the comparison means something.
    EXPECT_NE(GlyphPicture('A').find('#'), std::string::npos);
    EXPECT_NE(GlyphPicture('A').find('.'), std::string::npos);
    // Untouched cells are blank light grey on black: all black.
    EXPECT_EQ(image.pixels[0], 0x000000u);
}

TEST_F(RenderTest, BlinkingAndBrightBackground) {
    platform::SetCursorShape(0x20, 0);
    // In binary 1001 1110. While blinking is enabled the top bit means blink and the background is
    // 1; with blinking disabled the same bit belongs to the background, which becomes 9.
    PutCell(1, 1, 'B', 0x9E);  // blinking yellow on blue (or yellow on light blue)
    frontend::RenderState off;
    off.blink_phase_on = false;
    EXPECT_EQ(CellPicture(RenderScreen(), 1, 1, StandardColour(14), StandardColour(1)), GlyphPicture('B'));
    // In the off phase the glyph vanishes but the background stays, just like a blank in the same
    // colours.
    EXPECT_EQ(CellPicture(RenderScreen(off), 1, 1, StandardColour(14), StandardColour(1)), GlyphPicture(' '));
    platform::SetBlink(false);
    // The off phase is passed in again on purpose: with blinking disabled it must have no effect,
    // so the glyph is shown.
    EXPECT_EQ(CellPicture(RenderScreen(off), 1, 1, StandardColour(14), StandardColour(9)), GlyphPicture('B'));
}

TEST_F(RenderTest, CursorCoversItsScanLinesInTheForeground) {
    // The current text colour is made 15 while the cell below gets 12, so the test can tell that
    // the cursor is drawn in the cell's foreground and not in the current one.
    platform::SetTextAttr(0x1F);
    platform::GotoXY(5, 3);
    PutCell(5, 3, ' ', 0x1C);
    // Scan lines 6 and 7 of the colour adapter's 8 are rows 12 to 15 of the 16-row cell.
    EXPECT_EQ(CellPicture(RenderScreen(), 5, 3, StandardColour(12), StandardColour(1)),
              GlyphPicture(' ', 12));
    frontend::RenderState off;
    off.cursor_phase_on = false;
    EXPECT_EQ(CellPicture(RenderScreen(off), 5, 3, StandardColour(12), StandardColour(1)), GlyphPicture(' '));
    platform::SetCursorShape(0, 7);  // a block
    EXPECT_EQ(CellPicture(RenderScreen(), 5, 3, StandardColour(12), StandardColour(1)), GlyphPicture(' ', 0));
    // The bit 0x20 hides the cursor even though the remaining bits give a valid range, 6 to 7.
    platform::SetCursorShape(0x26, 7);  // hidden
    EXPECT_EQ(CellPicture(RenderScreen(), 5, 3, StandardColour(12), StandardColour(1)), GlyphPicture(' '));
}

// Does not use the fixture, because the machine must be started with the monochrome option set.
TEST(RenderMono, GreyTonesOfTheMonochromeAdapter) {
    platform::MachineOptions options;
    options.mono = true;
    platform::InitMachine(options);
    platform::SetCursorShape(0x20, 0);
    // In order: normal, bright, reversed, underlined and invisible. Here the attribute does not
    // pick colours; 0x01 would be blue on a colour screen but means underlining, seen as solid
    // rows 14 and 15.
    PutCell(1, 1, 'N', 0x07);
    PutCell(2, 1, 'H', 0x0F);
    PutCell(3, 1, 'I', 0x70);
    PutCell(4, 1, 'U', 0x01);
    PutCell(5, 1, 'X', 0x00);
    const frontend::Image image = RenderScreen();
    EXPECT_EQ(CellPicture(image, 1, 1, 0xAAAAAA, 0x000000), GlyphPicture('N'));
    EXPECT_EQ(CellPicture(image, 2, 1, 0xFFFFFF, 0x000000), GlyphPicture('H'));
    EXPECT_EQ(CellPicture(image, 3, 1, 0x000000, 0xAAAAAA), GlyphPicture('I'));
    EXPECT_EQ(CellPicture(image, 4, 1, 0xAAAAAA, 0x000000), GlyphPicture('U', 14));
    EXPECT_EQ(CellPicture(image, 5, 1, 0xAAAAAA, 0x000000), GlyphPicture(' '));
}

TEST_F(RenderTest, GraphicsScreenThroughThePalette) {
    // Both are variables because InitGraph and DetectGraph take them by name here; DetectGraph
    // below replaces the VGA values before the EGA start.
    int16_t driver = platform::kDriverVga, mode = platform::kModeVgaHi;
    platform::InitGraph(driver, mode);
    ASSERT_EQ(platform::GraphResult(), platform::kGraphicsOk);
    platform::PutPixel(10, 20, 14);
    // The bottom right pixel of a 640 x 480 screen, which checks the row length and the last row.
    platform::PutPixel(639, 479, 4);
    // Called after drawing, so it shows that colours are looked up when the picture is rendered:
    // pixel 0 was never set and still turns blue.
    platform::SetBkColor(1);  // colour 0 now shows blue
    frontend::Image image = RenderScreen();
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(image.pixels[20 * 640 + 10], StandardColour(14));
    EXPECT_EQ(image.pixels[479 * 640 + 639], StandardColour(4));
    EXPECT_EQ(image.pixels[0], StandardColour(1));
    platform::CloseGraph();
    // Closing graphics must bring back the text picture, 25 rows of 16 pixels.
    EXPECT_EQ(RenderScreen().height, 400);

    platform::MachineOptions ega;
    ega.adapter = platform::Adapter::kEga;
    // A new machine with the other adapter: the detected mode must give 350 lines instead of 480.
    platform::InitMachine(ega);
    platform::DetectGraph(driver, mode);
    platform::InitGraph(driver, mode);
    image = RenderScreen();
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 350);
}

TEST(Png, WrittenPicturesReadBackPixelForPixel) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orx_png_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // A picture of 16 colours (written with a palette) and one of more than 256 (RGB).
    frontend::Image few{33, 7, {}}, many{300, 5, {}};
    // 7 and 16 have no common factor, so i * 7 % 16 runs through all 16 colours before it repeats.
    for (int i = 0; i < 33 * 7; ++i) few.pixels.push_back(StandardColour(i * 7 % 16));
    // The multiplication wraps as unsigned arithmetic. The factor is odd, so the low 24 bits
    // differ for all 1500 pixels, far more colours than a palette of 256 can hold.
    for (int i = 0; i < 300 * 5; ++i)
        many.pixels.push_back(static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF);
    // Both pictures go to the same path, so the second write must replace the first file
    // completely.
    for (const frontend::Image* image : {&few, &many}) {
        const std::string path = (dir / "picture.png").string();
        std::string error;
        ASSERT_TRUE(frontend::WritePng(path, *image, error)) << error;
        const auto back = frontend::ReadPng(path, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->width, image->width);
        EXPECT_EQ(back->height, image->height);
        EXPECT_EQ(back->pixels, image->pixels);
    }
    std::filesystem::remove_all(dir);
}

TEST(Png, FaultsAreReported) {
    std::string error;
    EXPECT_FALSE(frontend::EncodePng(frontend::Image{}, error));
    EXPECT_FALSE(error.empty());
    // One pixel fewer than 4 * 4 needs; the encoder must compare the count with the size before it
    // reads any pixels.
    frontend::Image wrong{4, 4, std::vector<uint32_t>(15)};
    EXPECT_FALSE(frontend::EncodePng(wrong, error));
    frontend::Image one{1, 1, {0}};
    // Emptied so that the message checked below can only come from WritePng.
    error.clear();
    EXPECT_FALSE(frontend::WritePng("/nonexistent-dir/x.png", one, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(frontend::ReadPng("/nonexistent-dir/x.png", error));
}

TEST_F(RenderTest, SnapshotTextAndAttributes) {
    PutCell(1, 1, 0xC9, 0x1F);  // ╔
    PutCell(2, 1, 'a', 0x70);
    PutCell(3, 1, 0x84, 0x0E);    // ä
    // The character is dumped as a blank, but its attribute F0 must still appear in the attribute
    // dump.
    PutCell(4, 1, 0x00, 0xF0);    // code 0 shows as a blank
    PutCell(80, 25, 0x01, 0x4A);  // ☺
    const std::string text = frontend::ScreenText();
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(text.back(), '\n');
    // The text is UTF-8, so the length is 80 characters, 3 written and 77 blank, but more than 80
    // bytes.
    EXPECT_EQ(rows[0], "╔aä" + std::string(77, ' '));
    EXPECT_EQ(rows[1], std::string(80, ' '));  // trailing blanks kept
    EXPECT_EQ(rows[24], std::string(79, ' ') + "☺");

    const std::string attr = frontend::ScreenAttributes();
    // A row is 80 cells of two hex digits plus a line break, 161 bytes, so row n (from 0) starts
    // at n * 161.
    ASSERT_EQ(attr.size(), 25u * 161u);
    // The cells 1F, 70, 0E and F0 written above, then the untouched fifth cell with 07.
    EXPECT_EQ(attr.substr(0, 10), "1F700EF007");
    std::string blank_row;
    for (int i = 0; i < 80; ++i) blank_row += "07";
    EXPECT_EQ(attr.substr(161, 160), blank_row);
    for (int row = 0; row < 25; ++row) EXPECT_EQ(attr[row * 161 + 160], '\n') << row;
    // Offset 156 is column 79: an untouched 07, then 4A for the last column and the final line
    // break.
    EXPECT_EQ(attr.substr(24 * 161 + 156, 5), "074A\n");
}

TEST_F(RenderTest, SnapshotWritesThreeFiles) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orx_snapshot_test_" + std::to_string(getpid()));
    // Removes leftovers first, so the files read below can only come from this run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    PutCell(1, 1, 'Z', 0x1F);
    std::string error;
    ASSERT_TRUE(frontend::WriteSnapshot(dir.string(), "shot", error)) << error;
    std::ifstream txt(dir / "shot.txt"), attr(dir / "shot.attr");
    std::stringstream t, a;
    t << txt.rdbuf();
    a << attr.rdbuf();
    // The screen does not change in between, so the files must equal what the functions return
    // now.
    EXPECT_EQ(t.str(), frontend::ScreenText());
    EXPECT_EQ(a.str(), frontend::ScreenAttributes());
    const auto png = frontend::ReadPng((dir / "shot.png").string(), error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->pixels, RenderScreen().pixels);
    // The target directory has to exist already; a missing one is reported as a failure and not
    // created.
    EXPECT_FALSE(frontend::WriteSnapshot((dir / "missing").string(), "shot", error));
    std::filesystem::remove_all(dir);
}

}  // namespace
