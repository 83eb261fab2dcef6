#pragma once
// Pages as a PDF document of our own making, with nothing but bytes: every page at its paper
// size, every dot image an image mask at its place and size (run-length coded, so that any
// reader decodes it without a library), and the text lines in a bitmap font of code page 437
// drawn from the caller's 8 x 16 glyphs, one character cell to every 1/10 by 1/6 inch, with
// the characters' Unicode for a reader that copies or searches the text.
#include <cstdint>
#include <span>
#include <string>

#include "printout/printout.h"

namespace printout {

inline constexpr int kGlyphRows = 16;
inline constexpr std::size_t kGlyphBytes = 256 * kGlyphRows;

// The glyphs of code page 437, 8 dots wide and kGlyphRows high, one byte a row with the
// leftmost dot in bit 7, and the character each code stands for.
struct TextFont {
    std::span<const uint8_t, kGlyphBytes> glyphs;
    std::span<const char32_t, 256> unicode;
};

// The document's bytes, one PDF page for each page.
std::string Pdf(std::span<const Page> pages, const TextFont& font);

// The PackBits code of the PDF's RunLengthDecode filter, its end mark included.
std::string RunLength(std::span<const uint8_t> bytes);

}  // namespace printout
