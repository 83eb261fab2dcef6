#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/tests/temp_dir.h"

namespace {

struct FontView {
    const char* name;
    const uint8_t* (*glyphs)();
    int height;
    std::vector<uint8_t> Glyph(int code) const {
        const uint8_t* g = glyphs() + code * height;
        return {g, g + height};
    }
};

const FontView kFonts[] = {{"8x16", platform::Font8x16, 16}, {"8x8", platform::Font8x8, 8}};

int SetBits(const std::vector<uint8_t>& glyph) {
    int n = 0;
    for (uint8_t row : glyph) n += std::popcount(row);
    return n;
}

// Mirror symmetry of every row about the centre of the glyph's own bounding columns.
bool MirrorSymmetric(const std::vector<uint8_t>& glyph) {
    uint8_t all = 0;
    for (uint8_t row : glyph) all |= row;
    if (all == 0) return false;
    const int left = std::countl_zero(all), right = 7 - std::countr_zero(all);  // columns, 0 = leftmost
    for (uint8_t row : glyph)
        for (int c = left; c <= right; ++c) {
            const bool a = row & (0x80 >> c), b = row & (0x80 >> (left + right - c));
            if (a != b) return false;
        }
    return true;
}

TEST(Fonts, BlankCodesAreEmptyAndEveryOtherCodeHasAGlyph) {
    for (const FontView& font : kFonts) {
        SCOPED_TRACE(font.name);
        for (int code = 0; code < 256; ++code) {
            const bool blank = code == 0 || code == 32 || code == 255;
            EXPECT_EQ(SetBits(font.Glyph(code)) == 0, blank) << "code " << code;
        }
    }
}

TEST(Fonts, LettersAndSymmetricSymbolsAreMirrorSymmetric) {
    // 'A', 'H', 'O', '│', '┼', '═', '▬', '¥' (drawn for the 8 x 8 font).
    for (const FontView& font : kFonts) {
        SCOPED_TRACE(font.name);
        for (int code : {int{'A'}, int{'H'}, int{'O'}, 179, 197, 205, 22, 157})
            EXPECT_TRUE(MirrorSymmetric(font.Glyph(code))) << code;
        EXPECT_FALSE(MirrorSymmetric(font.Glyph('F')));
    }
}

TEST(Fonts, BoxDrawingLinesFillTheirCell) {
    for (const FontView& font : kFonts) {
        SCOPED_TRACE(font.name);
        // ─ is one full row and nothing else; │ sets the same columns in every row.
        const std::vector<uint8_t> horizontal = font.Glyph(196);
        EXPECT_EQ(SetBits(horizontal), 8);
        EXPECT_EQ(std::count(horizontal.begin(), horizontal.end(), 0xFF), 1);
        const std::vector<uint8_t> vertical = font.Glyph(179);
        for (uint8_t row : vertical) EXPECT_EQ(row, vertical[0]);
        EXPECT_NE(vertical[0], 0);
        for (uint8_t row : font.Glyph(219)) EXPECT_EQ(row, 0xFF);  // █
    }
}

TEST(Fonts, ThickBarOfTheGraphicsCursor) {
    // Glyph 22 is drawn as the blinking cursor: a solid block of at least two full rows.
    const std::vector<uint8_t> bar = kFonts[1].Glyph(22);
    int rows = 0;
    for (uint8_t row : bar)
        if (row) {
            EXPECT_EQ(row, bar[4]);
            ++rows;
        }
    EXPECT_GE(rows, 2);
    EXPECT_GE(std::popcount(bar[4]), 5);
}

TEST(Fonts, CodePage437GlyphsReplaceTheCodePage865Ones) {
    const FontView& f8 = kFonts[1];
    // ¢ (155) has an upright stroke: its top and bottom pixels share a column, where the
    // o with stroke has a slanted one.
    const std::vector<uint8_t> cent = f8.Glyph(155);
    int top = 0, bottom = 7;
    while (!cent[top]) ++top;
    while (!cent[bottom]) --bottom;
    EXPECT_EQ(std::popcount(cent[top]), 1);
    EXPECT_EQ(cent[top], cent[bottom]);
    EXPECT_GT(bottom - top, 4);
    // » (175) is « (174) mirrored.
    const std::vector<uint8_t> left = f8.Glyph(174), right = f8.Glyph(175);
    for (int row = 0; row < 8; ++row) {
        uint8_t mirrored = 0;
        for (int b = 0; b < 8; ++b)
            if (left[row] & (1 << b)) mirrored |= static_cast<uint8_t>(0x80 >> b);
        EXPECT_EQ(right[row], mirrored) << "row " << row;
    }
    EXPECT_NE(SetBits(right), 0);
}

#ifdef ORX_MAKE_FONTS
// A PSF2 font (uncompressed, which the tool reads as well) whose header claims a glyph size.
std::string Psf2(uint32_t bytes_per_glyph, uint32_t height, bool unicode_table) {
    std::string bytes;
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    for (uint32_t v : {0x864AB572u, 0u, 32u, unicode_table ? 1u : 0u, 256u, bytes_per_glyph, height, 8u})
        le32(v);
    bytes.append(256 * bytes_per_glyph, '\x18');
    if (unicode_table)
        for (int code = 0; code < 256; ++code) {
            bytes += static_cast<char>(code < 128 ? code : '?');
            bytes += '\xFF';
        }
    return bytes;
}

TEST(Fonts, ToolRefusesFontsWhoseGlyphSizeDoesNotMatchTheirRows) {
    // One byte per glyph for fonts of 16 and 8 rows: the rows would be read past the glyph data.
    const platform::fakes::TempDir dir;
    platform::fakes::WriteWholeFile(dir / "short16.psf", Psf2(1, 16, true));
    platform::fakes::WriteWholeFile(dir / "short8.psf", Psf2(1, 8, false));
    const std::string good16 = "/usr/share/consolefonts/default8x16.psf.gz";
    const std::string good8 = "/usr/share/consolefonts/cp865-8x8.psf.gz";
    for (const auto& [f16, f8] :
         {std::pair{dir / "short16.psf", good8}, std::pair{good16, dir / "short8.psf"}}) {
        SCOPED_TRACE(f16 + " " + f8);
        const std::string command = std::string(ORX_MAKE_FONTS) + " '" + f16 + "' '" + f8 + "' '" +
                                    (dir / "out.cpp") + "' 2>'" + (dir / "stderr") + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(platform::fakes::ReadWholeFile(dir / "stderr").find("glyph size does not match"),
                  std::string::npos)
            << platform::fakes::ReadWholeFile(dir / "stderr");
        EXPECT_FALSE(platform::FileExists(dir / "out.cpp"));
    }
}
#endif

}  // namespace
