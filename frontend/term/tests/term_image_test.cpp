/*
 * Checks the pictures sent to terminals with sixel or kitty graphics, and the geometry that
 * decides where they stand and which parts are sent again. Sixel output is read back by a small
 * decoder and compared pixel by pixel with the frame, while kitty output is checked by its
 * headers, chunk count and length. The rectangles used throughout have exclusive right and bottom
 * ends.
 */
#include "frontend/term/term_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/render.h"

namespace {

using frontend::PixelRect;

// A small sixel reader: the picture's colour numbers (-1 where nothing was drawn) and size.
struct Decoded {
    int width = 0, height = 0;
    std::vector<int> pixels;
    uint32_t rgb[16] = {};
};

// Reads the one form these tests need: introducer, raster attributes with the size, then colour,
// repeat, line and data commands up to the closing ESC. The index i is shared with number(), which
// stops at the first character that is no digit, so the separators are stepped over by hand.
Decoded DecodeSixel(const std::string& s) {
    Decoded d;
    EXPECT_EQ(s.rfind("\x1bP", 0), 0u);
    std::size_t i = s.find('q') + 1;
    auto number = [&]() {
        int n = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
        return n;
    };
    EXPECT_EQ(s[i], '"');
    ++i;
    // Skips the two numbers of the pixel aspect ratio; the width and height come after them.
    number(), ++i, number(), ++i;
    d.width = number(), ++i;
    d.height = number();
    // -1 matches no colour number, so a pixel the image leaves out fails the later comparison.
    d.pixels.assign(static_cast<std::size_t>(d.width * d.height), -1);
    int colour = 0, x = 0, top = 0;
    while (i < s.size() && s[i] != '\x1b') {
        const char c = s[i];
        if (c == '#') {
            ++i;
            colour = number();
            // A number alone selects a colour; one followed by a semicolon also defines it. The
            // skipped number is the colour space, and the three channels are read as percentages.
            if (s[i] == ';') {
                ++i, number(), ++i;
                const int r = number();
                ++i;
                const int g = number();
                ++i;
                const int b = number();
                // Percent to 0..255, rounded: 50 gives (12750 + 50) / 100 = 128. The table has 16
                // entries, so colour numbers must stay below 16.
                d.rgb[colour] = uint32_t((r * 255 + 50) / 100) << 16 | uint32_t((g * 255 + 50) / 100) << 8 |
                                uint32_t((b * 255 + 50) / 100);
            }
            continue;
        }
        // '$' returns to the left edge of the same band, so that another colour can be laid over
        // it; '-' goes on to the next band, six pixels down.
        if (c == '$')
            x = 0, ++i;
        else if (c == '-')
            x = 0, top += 6, ++i;
        else {
            int repeat = 1;
            if (c == '!') ++i, repeat = number();
            // A data character less 63 is a column of six pixels with bit 0 on top: '~' (126)
            // gives 63, all six, and 'A' (65) gives 2, the second row only.
            const int bits = s[i++] - 63;
            for (int k = 0; k < repeat; ++k, ++x)
                for (int r = 0; r < 6; ++r)
                    if (bits & (1 << r)) {
                        EXPECT_LT(x, d.width);
                        EXPECT_LT(top + r, d.height);
                        // The expectations above do not stop the test, so a pixel outside the
                        // picture must also be kept from being written past the vector.
                        if (x < d.width && top + r < d.height) d.pixels[(top + r) * d.width + x] = colour;
                    }
        }
    }
    EXPECT_EQ(s.substr(i), "\x1b\\");
    return d;
}

TEST(TermImage, SixelShowsEveryPixelOfThePartInItsColourAtTheScale) {
    // 13 x 9 pixels (bands do not divide it), every colour, runs long and short.
    const int w = 13, h = 9;
    std::vector<uint8_t> frame(w * h);
    // The six equal pixels at the left of each row give a long run, the changing colours after
    // them short ones.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) frame[y * w + x] = static_cast<uint8_t>(x < 6 ? 1 : (x * 7 + y * 3) % 16);
    uint32_t rgb[16];
    for (int i = 0; i < 16; ++i) rgb[i] = frontend::StandardColour(i);
    for (const PixelRect part : {PixelRect{0, 0, w, h}, PixelRect{3, 2, 11, 9}})
        for (const int scale : {1, 2, 3}) {
            const Decoded d = DecodeSixel(frontend::SixelImage(frame.data(), w, part, rgb, scale));
            ASSERT_EQ(d.width, (part.x1 - part.x0) * scale);
            ASSERT_EQ(d.height, (part.y1 - part.y0) * scale);
            // Each frame pixel must fill a scale x scale square. For the part at (3, 2) and scale
            // 3, output pixel (7, 4) comes from frame pixel (3 + 2, 2 + 1) = (5, 3).
            for (int y = 0; y < d.height; ++y)
                for (int x = 0; x < d.width; ++x)
                    ASSERT_EQ(d.pixels[y * d.width + x],
                              frame[(part.y0 + y / scale) * w + part.x0 + x / scale])
                        << "scale " << scale << " at " << x << "," << y;
            // A colour the image does not define stays 0 in the decoder, so it passes only if it
            // is nearly black.
            for (int c = 0; c < 16; ++c) {
                // Percent steps: each channel within 2 of 255.
                for (const int shift : {16, 8, 0})
                    EXPECT_NEAR(int((d.rgb[c] >> shift) & 0xFF), int((rgb[c] >> shift) & 0xFF), 2);
            }
        }
}

TEST(TermImage, ChangedRectCoversExactlyTheChangedPixels) {
    const int w = 20, h = 10;
    std::vector<uint8_t> a(w * h, 0), b = a;
    EXPECT_TRUE(frontend::ChangedRect(a.data(), b.data(), w, h).empty());
    b[3 * w + 7] = 5;
    b[6 * w + 2] = 1;
    b[4 * w + 19] = 2;
    // The changes at (7, 3), (2, 6) and (19, 4) span columns 2 to 19 and rows 3 to 6; the ends are
    // one further.
    EXPECT_EQ(frontend::ChangedRect(a.data(), b.data(), w, h), (PixelRect{2, 3, 20, 7}));
}

TEST(TermImage, ChangedTilesAreRunsOfChangedTilesInEachRowOfTiles) {
    const int w = 40, h = 20;  // tiles of 8: five across, three rows (the last 4 high)
    std::vector<uint8_t> a(w * h, 0), b = a;
    EXPECT_TRUE(frontend::ChangedTiles(a.data(), b.data(), w, h, 8).empty());
    b[1 * w + 1] = 3;    // tile (0, 0)
    b[7 * w + 15] = 3;   // tile (1, 0): the same run
    b[2 * w + 33] = 3;   // tile (4, 0): a run of its own
    b[19 * w + 39] = 3;  // the last tile, cut at both edges
    // Tiles 0 and 1 touch and become one rectangle, while the unchanged tiles 2 and 3 keep tile 4
    // apart. The last row of tiles ends at the frame's height, 20 and not 24.
    EXPECT_EQ(frontend::ChangedTiles(a.data(), b.data(), w, h, 8),
              (std::vector<PixelRect>{{0, 0, 16, 8}, {32, 0, 40, 8}, {32, 16, 40, 20}}));
}

TEST(TermImage, PlacementAndCellAlignedParts) {
    struct Case {
        int columns, rows, cell_w, cell_h;
        frontend::ImagePlacement want;
    };
    // In the first case the picture covers 107 columns and 37 rows, begun cells counted: (112 -
    // 107) / 2 = 2 and, without the last row, (41 - 37) / 2 = 2.
    const Case cases[] = {
        {112, 42, 6, 13, {1, 2, 2}},    // 672 x 546 pixels: scale 1, centred above the last row
        {200, 60, 10, 20, {2, 36, 5}},  // 2000 x 1200: scale 2 (1280 x 960 fits above the last row)
        {80, 25, 8, 16, {1, 0, 0}},     // too small even for scale 1: 1, at the corner
    };
    for (const Case& c : cases) {
        const frontend::ImagePlacement p =
            frontend::PlaceImage(640, 480, c.columns, c.rows, c.cell_w, c.cell_h);
        EXPECT_EQ(p.scale, c.want.scale) << c.columns << "x" << c.rows;
        EXPECT_EQ(p.column, c.want.column) << c.columns << "x" << c.rows;
        EXPECT_EQ(p.row, c.want.row) << c.columns << "x" << c.rows;
    }
    // A part starts on a cell boundary that is a whole pixel of the frame.
    int column = 0, row = 0;
    PixelRect r = frontend::CellAlignedRect({25, 40, 30, 50}, 1, 6, 13, column, row);
    EXPECT_EQ(r, (PixelRect{24, 39, 30, 50}));
    EXPECT_EQ(column, 4);
    EXPECT_EQ(row, 3);
    r = frontend::CellAlignedRect({25, 40, 30, 50}, 2, 5, 13, column, row);  // cells of 2.5 and 6.5 pixels
    // At scale 2 only every second column or row starts on a whole frame pixel: column 10 is at 50
    // / 2 = 25, row 6 at 78 / 2 = 39. The part may start earlier than asked, but not later, or
    // changed pixels would be missed.
    EXPECT_EQ(r.x0 * 2 % 5, 0);
    EXPECT_EQ(r.y0 * 2 % 13, 0);
    EXPECT_LE(r.x0, 25);
    EXPECT_LE(r.y0, 40);
    EXPECT_EQ(r.x0 * 2, column * 5);
    EXPECT_EQ(r.y0 * 2, row * 13);
}

TEST(TermImage, KittyPicturesAreChunkedAndUpdatedInPlace) {
    const int w = 64, h = 48;
    std::vector<uint8_t> frame(w * h, 4);
    uint32_t rgb[16];
    for (int i = 0; i < 16; ++i) rgb[i] = frontend::StandardColour(i);
    const std::string whole = frontend::KittyImage(frame.data(), w, h, rgb, 2);
    EXPECT_EQ(whole.rfind("\x1b_Ga=T,i=1,q=2,C=1,f=24,s=128,v=96,m=1;", 0), 0u);
    // 128 x 96 x 3 bytes are 49152 bytes of base64: 12 chunks of 4096.
    std::size_t chunks = 0;
    // The step past each match keeps find from returning the same chunk again.
    for (std::size_t at = 0; (at = whole.find("\x1b_G", at)) != std::string::npos; ++at) ++chunks;
    EXPECT_EQ(chunks, 12u);
    EXPECT_NE(whole.find("m=0;"), std::string::npos);
    const std::string part = frontend::KittyUpdate(frame.data(), w, {10, 20, 12, 21}, rgb, 2);
    // Position and size are in scaled pixels: (10, 20) becomes (20, 40), and 2 x 1 pixels become 4
    // x 2.
    EXPECT_EQ(part.rfind("\x1b_Ga=f,i=1,r=1,q=2,f=24,x=20,y=40,s=4,v=2,m=0;", 0), 0u);
    // 4 x 2 pixels of 3 bytes are 24 bytes, 32 characters in base64; the other 2 are the closing
    // ESC and backslash.
    EXPECT_EQ(part.size(), std::string("\x1b_Ga=f,i=1,r=1,q=2,f=24,x=20,y=40,s=4,v=2,m=0;").size() + 32 + 2);
}

}  // namespace
