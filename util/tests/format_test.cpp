/*
 * Checks the text helpers, the minutes notation and the fixed-width degree and date strings,
 * mostly through tables of input and expected text. Strings are in code page 437, one byte per
 * character, and Cp builds those with umlauts from their codes. Dates enter as Julian days from
 * engine::DateToJulianDay, so the expected date strings depend on the engine's calendar as well.
 * Blanks in the expected strings are part of the result.
 */
#include "util/format.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/calendar.h"

namespace {

using util::FormatDateTime;
using util::FormatDegMin;

// Takes numbers rather than literals so that the bytes do not depend on the encoding of the source
// file.
std::string Cp(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
}

TEST(Format, UpcaseGermanChar) {
    // The brace and the backquote are the neighbours of z and a, so they catch a letter range that
    // is one too wide. 130 shows that accented letters other than the three umlauts stay as they
    // are.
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

TEST(Format, WordToText) {
    EXPECT_EQ(util::WordToText(0), "0");
    EXPECT_EQ(util::WordToText(7), "7");
    EXPECT_EQ(util::WordToText(65535), "65535");
}

TEST(Format, AppendStopsAt255) {
    // Of the eight characters five fit after the first 250; the rest are dropped without an error,
    // and so is the single character that follows.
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

TEST(Format, TrimAndPad) {
    EXPECT_EQ(util::TrimRight("    "), "");
    EXPECT_EQ(util::TrimRight(""), "");
    EXPECT_EQ(util::TrimRight(" a b  "), " a b");
    EXPECT_EQ(util::PadLeft("ab", 5), "   ab");
    EXPECT_EQ(util::PadRight("ab", 5), "ab   ");
    // A width smaller than the text never cuts it.
    EXPECT_EQ(util::PadLeft("abcdef", 3), "abcdef");
    EXPECT_EQ(util::PadRight("abcdef", 3), "abcdef");
    EXPECT_EQ(util::PadRight("", 0), "");
    EXPECT_EQ(util::ReplaceChar("lade#Namen#neu", '#', ' '), "lade Namen neu");
    EXPECT_EQ(util::ReplaceChar("a b", ' ', '#'), "a#b");
}

TEST(Format, ExpandLeadingBlanks) {
    // A first byte of 0 to 31 is a count of blanks and is replaced by them, so a count of 0 simply
    // disappears. A real blank is 32 and already counts as text.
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
    // 31 blanks and 240 letters make 271 characters; the cut to 255 takes the surplus 16 from the
    // end.
    std::string longer = Cp({31}) + std::string(240, 'x');
    util::ExpandLeadingBlanks(longer);
    EXPECT_EQ(longer.size(), 255u);
    EXPECT_EQ(longer, std::string(31, ' ') + std::string(224, 'x'));
}

TEST(Format, MinutesNotation) {
    // The digits after the point are minutes, so 51 degrees 8 minutes is 51.08. 10.99 is 59.4
    // minutes and converts plainly to 10.594, while 10.992 is 59.52 minutes and is held at 10.5949
    // so that it cannot be shown as 60.
    const std::pair<double, double> to[] = {
        {51 + 8 / 60.0, 51.08}, {12.9999, 12.5949}, {-12.9999, -12.5949},
        {-0.5, -0.3},           {10.99, 10.594},    {10.992, 10.5949},
        {-10.992, -10.5949},    {0.0, 0.0},         {-0.9999, -0.5949},
    };
    for (const auto& [in, out] : to) EXPECT_NEAR(util::ToMinutesNotation(in), out, 1e-9) << in;
    // 0.6 reads as sixty minutes and gives a whole degree; the way back does not reject such
    // input.
    const std::pair<double, double> from[] = {{51.30, 51.5}, {-12.30, -12.5}, {51.08, 51.133333}, {0.6, 1.0}};
    for (const auto& [in, out] : from) EXPECT_NEAR(util::FromMinutesNotation(in), out, 1e-6) << in;
}

TEST(Format, FormatDegMin) {
    struct Case {
        double value;
        int width;
        const char* text;
    };
    // Minutes are rounded, so 9.5333 with its 31.998 minutes shows 32, but 10.992 stays at 59
    // instead of becoming 10:60. -0.5 must keep its sign although its whole degrees are 0.
    const Case cases[] = {
        {51.133333, 7, "  51:08"}, {-180, 7, "-180:00"},    {9.5333, 8, "    9:32"}, {0.5, 7, "   0:30"},
        {-0.5, 7, "  -0:30"},      {-65, 6, "-65:00"},      {-65, 7, " -65:00"},     {10.99, 7, "  10:59"},
        {10.992, 7, "  10:59"},    {-10.992, 7, " -10:59"}, {12.9999, 5, "12:59"},   {180, 8, "  180:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDegMin(c.value, c.width), c.text) << c.value << " width " << c.width;
    // Too narrow a field keeps the whole value.
    EXPECT_EQ(FormatDegMin(-180, 5), "-180:00");
}

TEST(Format, FormatLatLon) {
    // Latitude takes seven places and longitude eight, so a sign or a third digit does not shift
    // the columns.
    EXPECT_EQ(util::FormatLatLon(51.1333, 9.5333), "B:  51:08   L:    9:32");
    EXPECT_EQ(util::FormatLatLon(-33.9, -118.25), "B: -33:54   L: -118:15");
}

TEST(Format, FormatDateTime) {
    const double jd = engine::DateToJulianDay(1994, 3, 7, 12.75);  // 12:45 UT
    struct Case {
        double jd;
        util::DateStyle style;
        int8_t zone;
        double lon;
        const char* text;
    };
    // The zone offset is added before the date is split up, so it can carry into the next day,
    // month or year: 23:30 on 31 December becomes 0:30 on 1 January. One hour after 23:00 on 4
    // October 1582 comes 15 October, where the calendar changes. Code 27 takes its offset from the
    // longitude: 9.5333 degrees are 38 minutes. Hours are padded with a blank, minutes with a
    // zero.
    const Case cases[] = {
        {jd, util::DateStyleGerman, 1, 0, " 7. 3.1994 - 13:45 MEZ"},
        {jd, util::DateStyleYearFirst, 1, 0, "1994/ 3/ 7 - 13:45 MEZ"},
        {jd, util::DateStyleGerman, 26, 0, " 7. 3.1994 - 14:45 OEZ"},
        {jd, util::DateStyleGerman, -5, 0, " 7. 3.1994 -  7:45 EST"},
        {jd, util::DateStyleGerman, 24, 0, " 7. 3.1994 - 12:45 UTC"},
        {engine::DateToJulianDay(1994, 3, 7, 12.0), util::DateStyleGerman, 27, 9.5333,
         " 7. 3.1994 - 12:38 LT"},
        {engine::DateToJulianDay(1994, 12, 31, 23.5), util::DateStyleGerman, 1, 0, " 1. 1.1995 -  0:30 MEZ"},
        {engine::DateToJulianDay(1994, 3, 7, 9.0 + 5.0 / 60), util::DateStyleGerman, 0, 0,
         " 7. 3.1994 -  9:05 GMT"},
        {engine::DateToJulianDay(1582, 10, 4, 23.0), util::DateStyleYearFirst, 1, 0,
         "1582/10/15 -  0:00 MEZ"},
        {engine::DateToJulianDay(-44, 3, 15, 11.0), util::DateStyleGerman, 0, 0, "15. 3. -44 - 11:00 GMT"},
        {engine::DateToJulianDay(-1000, 3, 15, 11.0), util::DateStyleYearFirst, 0, 0,
         "-1000/ 3/15 - 11:00 GMT"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.jd, c.style, c.zone, c.lon), c.text) << c.text;
}

TEST(Format, FullHoursAreNotShownAMinuteEarly) {
    // 13:00 MEZ is held as a Julian day a little below the hour.
    for (int hour = 0; hour < 23; ++hour) {
        // Near this date a double resolves a Julian day to about 40 microseconds, so most full
        // hours are not held exactly, and plain truncation could show 59 minutes of the hour
        // before.
        const double jd = engine::DateToJulianDay(2001, 6, 15, hour);
        char expected[32];
        std::snprintf(expected, sizeof expected, "15. 6.2001 - %2d:00 GMT", hour);
        EXPECT_EQ(FormatDateTime(jd, util::DateStyleGerman, 0, 0), expected);
    }
}

TEST(Format, LastMomentOfADayIsMidnightOfTheNext) {
    // 0.2 s before midnight: the added 0.0001 hours (0.36 s) reaches 24 h.
    const double jd = engine::DateToJulianDay(1994, 2, 28, 24.0 - 0.2 / 3600);
    // The date has to move along with the hour, and 1994 has no 29 February, so the next day is 1
    // March.
    EXPECT_EQ(FormatDateTime(jd, util::DateStyleGerman, 0, 0), " 1. 3.1994 -  0:00 GMT");
    EXPECT_EQ(FormatDateTime(jd, util::DateStyleYearFirst, 0, 0), "1994/ 3/ 1 -  0:00 GMT");
    // A second earlier is still the last minute of the old day.
    const double before = engine::DateToJulianDay(1994, 2, 28, 24.0 - 1.0 / 3600);
    // One second less the added 0.36 leaves 0.64 seconds to midnight, so nothing carries.
    EXPECT_EQ(FormatDateTime(before, util::DateStyleGerman, 0, 0), "28. 2.1994 - 23:59 GMT");
}

}  // namespace
