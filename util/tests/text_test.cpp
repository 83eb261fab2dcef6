/*
 * Checks the helpers for code page 437 text: upper case, limited appending, padding, blank
 * markers, splitting and the minutes notation. Most tests walk a table and print the input when a
 * case fails. The functions work on bytes, so umlauts are given by code, through Cp or as hex
 * escapes.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The cast turns codes above 127 into the char with the same byte, whether char is signed or not.
std::string Cp(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
}

TEST(Text, UpcaseGermanChar) {
    // Just the three small umlauts and a to z change. Sharp s has no capital in the code page and
    // stays 225, and the length of a text therefore never changes.
    const std::pair<int, int> cases[] = {
        {'a', 'A'}, {'z', 'Z'},         {'A', 'A'},         {'5', '5'}, {132, 142}, {148, 153}, {129, 154},
        {142, 142}, {225, 225} /* ß */, {130, 130} /* é */, {'{', '{'}, {'`', '`'}, {255, 255},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(static_cast<uint8_t>(util::UpcaseGermanChar(static_cast<char>(in))), out) << "code " << in;
    }
    EXPECT_EQ(util::UpcaseGerman(Cp({132, 'n', 'd', 'e', 'r', 'e', 225})),
              Cp({142, 'N', 'D', 'E', 'R', 'E', 225}));
    std::string s = "m" + Cp({129}) + "nchen";
    util::UpcaseGermanInPlace(s);
    EXPECT_EQ(s, "M" + Cp({154}) + "NCHEN");
}

TEST(Text, WordToText) {
    // The smallest and largest 16-bit values bound the range; no padding is added.
    EXPECT_EQ(util::WordToText(0), "0");
    EXPECT_EQ(util::WordToText(7), "7");
    EXPECT_EQ(util::WordToText(65535), "65535");
}

TEST(Text, AppendStopsAt255) {
    // Starting five short of the limit shows that a text too long is added in part, not refused as
    // a whole.
    std::string s(250, 'x');
    util::AppendText(s, "abcdefgh");
    EXPECT_EQ(s.size(), 255u);
    EXPECT_EQ(s.substr(250), "abcde");
    util::AppendChar(s, '!');
    EXPECT_EQ(s.size(), 255u);
    std::string t = "ab";
    util::AppendChar(t, 'c');
    util::AppendText(t, "de");
    EXPECT_EQ(t, "abcde");
}

TEST(Text, TrimAndPad) {
    EXPECT_EQ(util::TrimRight("    "), "");
    EXPECT_EQ(util::TrimRight(""), "");
    // Blanks are removed at the end alone; those in front and between words stay.
    EXPECT_EQ(util::TrimRight(" a b  "), " a b");
    EXPECT_EQ(util::PadLeft("ab", 5), "   ab");
    EXPECT_EQ(util::PadRight("ab", 5), "ab   ");
    EXPECT_EQ(util::PadLeft("abcdef", 3), "abcdef");
    EXPECT_EQ(util::PadRight("abcdef", 3), "abcdef");
    EXPECT_EQ(util::PadRight("", 0), "");
    EXPECT_EQ(util::ReplaceChar("lade#Namen#neu", '#', ' '), "lade Namen neu");
    EXPECT_EQ(util::ReplaceChar("a b", ' ', '#'), "a#b");
}

TEST(Text, ExpandLeadingBlanks) {
    const std::pair<std::string, std::string> cases[] = {
        {Cp({3}) + "abc", "   abc"},
        {Cp({0}) + "abc", "abc"},
        {Cp({31}), std::string(31, ' ')},
        {" abc", " abc"},
        {"abc", "abc"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        std::string s = in;
        util::ExpandLeadingBlanks(s);
        EXPECT_EQ(s, out) << "input of " << in.size() << " characters";
    }
    // The blanks are put in first and the limit applied afterwards, so the letters at the end are
    // lost: 255 - 31 leaves 224 of the 240.
    std::string longer = Cp({31}) + std::string(240, 'x');
    util::ExpandLeadingBlanks(longer);
    EXPECT_EQ(longer.size(), 255u);
    EXPECT_EQ(longer, std::string(31, ' ') + std::string(224, 'x'));
}

// The form's strings keep an empty field between two blanks; menu items, key-script words,
// printer commands and batch lines take a run of blanks as one gap.
TEST(Text, SplitAtBlanks) {
    using util::Blanks;
    using Parts = std::vector<std::string_view>;
    // With kEachSeparates n blanks always give n + 1 parts, so empty text gives one empty part and
    // a closing blank adds another. With kRunsSeparate no part is ever empty, and text of blanks
    // alone gives no parts. The last case has a tab that is not in the blanks given, so it stays
    // inside the word.
    const struct {
        std::string_view text;
        Blanks gaps;
        std::string_view blanks;
        Parts parts;
    } cases[] = {
        {"", Blanks::kEachSeparates, " ", {""}},
        {"a  b ", Blanks::kEachSeparates, " ", {"a", "", "b", ""}},
        {" Ort:#x", Blanks::kEachSeparates, " ", {"", "Ort:#x"}},
        {"", Blanks::kRunsSeparate, " ", {}},
        {"   ", Blanks::kRunsSeparate, " ", {}},
        {"  Quit  lade#Namen ", Blanks::kRunsSeparate, " ", {"Quit", "lade#Namen"}},
        {"lp\t-d  x\ty", Blanks::kRunsSeparate, " \t", {"lp", "-d", "x", "y"}},
        {"2451545.0 51.5\t9.5 P\r", Blanks::kRunsSeparate, " \t\r", {"2451545.0", "51.5", "9.5", "P"}},
        {"a\tb", Blanks::kRunsSeparate, " ", {"a\tb"}},
    };
    for (const auto& c : cases) EXPECT_EQ(util::SplitAtBlanks(c.text, c.gaps, c.blanks), c.parts) << c.text;
    EXPECT_EQ(util::MarkBlanks("Bad Homburg v.d.H."), "Bad#Homburg#v.d.H.");
    // The blank already at the end is kept, and the byte 0xE1 passes through unchanged.
    EXPECT_EQ(util::UnmarkBlanks("Datei#zu#gro\xE1 "), "Datei zu gro\xE1 ");
}

TEST(Text, MinutesNotation) {
    // The whole degrees stay and the fraction is multiplied by 0.6, with the sign kept: -0.5
    // becomes -0.3. Fractions above 0.9915 are held at 0.5949, as for 12.9999, so that rounding
    // cannot produce 60 minutes.
    const std::pair<double, double> to[] = {
        {51 + 8 / 60.0, 51.08}, {12.9999, 12.5949}, {-12.9999, -12.5949},
        {-0.5, -0.3},           {10.99, 10.594},    {10.992, 10.5949},
        {-10.992, -10.5949},    {0.0, 0.0},         {-0.9999, -0.5949},
    };
    for (const auto& [in, out] : to) EXPECT_NEAR(util::ToMinutesNotation(in), out, 1e-9) << in;
    // The tolerance is wider than above because 51.133333 is itself written to six places.
    const std::pair<double, double> from[] = {{51.30, 51.5}, {-12.30, -12.5}, {51.08, 51.133333}, {0.6, 1.0}};
    for (const auto& [in, out] : from) EXPECT_NEAR(util::FromMinutesNotation(in), out, 1e-6) << in;
}

}  // namespace
