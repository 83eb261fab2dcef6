// The work screen's astrological symbols as small monochrome bitmaps in three sizes.
// A row's bit 0 is its rightmost column; a set bit is drawn, a clear bit leaves the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace chart {

using Glyph7 = std::array<uint8_t, 7>;     // bits 6..0 of rows 0..6
using Glyph11 = std::array<uint16_t, 11>;  // bits 10..0 of rows 0..10
using Glyph15 = std::array<uint16_t, 15>;  // bits 14..0 of rows 0..14

// 0: crescent lit on the left (waning Moon), 1: lit on the right (waxing); slot k + 1 chart
// point k (Sun .. lunar node), 13 "A" (Ascendant), 14 "MC". Slot 3, the Moon, is rewritten
// with slot 0 or 1 before every drawing of a Moon (SetMoonPhaseGlyph).
inline constexpr int kPointGlyphCount = 15;
extern std::array<Glyph11, kPointGlyphCount> PointGlyphs;

// 0: a solid 11 x 11 block that erases a sign; 1..12 the signs Aries .. Pisces.
extern const std::array<Glyph11, 13> TableSignGlyphs;

// 1..12: the signs Aries .. Pisces for the wheel's sign ring; slot 0 is empty.
extern const std::array<Glyph15, 13> WheelSignGlyphs;

// 1: circle with its left half filled (forward life point), 2: right half (backward); slot 0 is empty.
extern const std::array<Glyph7, 3> LifePointGlyphs;

// What a glyph of these tables stands for as text: the Unicode symbol of a chart point or
// sign, "A" and "MC" for the angles, a half-filled circle for a life point; empty for the
// erasing block, an empty slot or a bitmap of no table.
std::u32string_view SymbolText(const Glyph7& glyph);
std::u32string_view SymbolText(const Glyph11& glyph);
std::u32string_view SymbolText(const Glyph15& glyph);

}  // namespace chart
