#include <gtest/gtest.h>

#include <string>

#include "util/cp437.h"

namespace {

using namespace util::literals;

// Codes 128 to 255 in order, as the PC shows them (written from the PC's character chart,
// not from the program's table).
#define ORX_UPPER_HALF                                                                                 \
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"                                \
    "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"                \
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" \
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"
constexpr std::string_view kUpperHalfUtf8 = ORX_UPPER_HALF;
constexpr std::string_view kUpperHalf = ORX_UPPER_HALF ""_cp437;  // the suffix takes the whole text

TEST(Cp437Literal, UpperHalfMatchesTheRunTimeTable) {
    ASSERT_EQ(kUpperHalf.size(), 128u);
    for (int code = 128; code < 256; ++code) {
        const auto made = static_cast<uint8_t>(kUpperHalf[code - 128]);
        EXPECT_EQ(made, code) << "compile time, code " << code;
        EXPECT_EQ(util::UnicodeToCp437(util::Cp437ToUnicode(static_cast<uint8_t>(code))), code) << code;
    }
    EXPECT_EQ(util::Utf8ToCp437(kUpperHalfUtf8), kUpperHalf);
    EXPECT_EQ(util::Cp437ToUtf8(kUpperHalf), kUpperHalfUtf8);
}

// Where a character has no code of its own, or the screen's glyph is a control code, the
// compile-time conversion chooses the code the run-time one chooses.
TEST(Cp437Literal, AgreesWithTheRunTimeConversion) {
    struct Case {
        std::string_view made, utf8, bytes;
    };
    const Case cases[] = {
        {""_cp437, "", ""},
        {"Hauptmenü"_cp437, "Hauptmenü", "Hauptmen\x81"},
        {"#löschen?"_cp437, "#löschen?", "#l\x94schen?"},
        {"↑↓→←"_cp437, "↑↓→←", "\x18\x19\x1A\x1B"},           // the arrows' glyph codes
        {"<─┘ <═╝"_cp437, "<─┘ <═╝", "<\xC4\xD9 <\xCD\xBC"},  // the Enter signs
        {"⌂ ▬ ☺"_cp437, "⌂ ▬ ☺", "\x7F \x16 \x01"},
        {"\x01\t"_cp437, "\x01\t", "\x01\t"},        // control codes stay themselves
        {"βΩ∑ø"_cp437, "βΩ∑ø", "\xE1\xEA\xE4\xED"},  // stand-ins: ß, Ω, Σ, φ
        {" "_cp437, " ", " "},                       // 32, not 0, which the screen shows as a blank too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.made, c.bytes) << c.utf8;
        EXPECT_EQ(util::Utf8ToCp437(c.utf8), c.bytes) << c.utf8;
    }
}

TEST(Cp437Literal, IsAConstantOfTheWholeRun) {
    constexpr std::string_view text = "Häuser"_cp437;
    static_assert(text.size() == 6 && text[1] == '\x84');
    // The same literal twice is one constant: a view of it never dangles.
    EXPECT_EQ(text.data(), std::string_view("Häuser"_cp437).data());
}

}  // namespace
