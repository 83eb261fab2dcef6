#include "format/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/calendar.h"
#include "util/text.h"

namespace {

using format::FormatDateTime;
using format::FormatDegMin;

TEST(Format, FormatDegMin) {
    struct Case {
        double value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {51.133333, 7, "  51:08"}, {-180, 7, "-180:00"},    {9.5333, 8, "    9:32"}, {0.5, 7, "   0:30"},
        {-0.5, 7, "  -0:30"},      {-65, 6, "-65:00"},      {-65, 7, " -65:00"},     {10.99, 7, "  10:59"},
        {10.992, 7, "  10:59"},    {-10.992, 7, " -10:59"}, {12.9999, 5, "12:59"},   {180, 8, "  180:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDegMin(c.value, c.width), c.text) << c.value << " width " << c.width;
    // Too narrow a field keeps the whole value; a value just below zero keeps its sign.
    EXPECT_EQ(FormatDegMin(-180, 5), "-180:00");
    EXPECT_EQ(FormatDegMin(1e20, 5), "100000000000000000000:00");
    EXPECT_EQ(FormatDegMin(-0.001, 6), " -0:00");
    // The place list adds no blanks; the configuration dialog's number fields want a point.
    EXPECT_EQ(FormatDegMin(-33.866667, 0), "-33:52");
    EXPECT_EQ(FormatDegMin(9.5333, 3, '.'), "9.32");
    EXPECT_EQ(FormatDegMin(-9.5333, 7, '.'), "  -9.32");
}

// The two decimals come from our own rounding: against printf's "%.2f" on many values, the
// exact binary ties among them (x.125, x.375 ...), values beside the ties, signs and sizes.
TEST(Format, FormatDegMinRoundsAsPrintf) {
    std::mt19937_64 random(42);
    std::vector<double> values = {0.125, -0.125, 0.375, 2.675, 1e15 + 0.125, 8.9e16, 9.1e16, -1e-300, 1e300};
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 18) - 3);
        double v = std::ldexp(static_cast<double>(random() >> 11), -53) * magnitude;
        if (i % 4 == 0) v = std::round(v * 8) / 8;  // an exact tie of the two decimals
        if (i % 8 == 1) v = std::nextafter(v, 1e308);
        values.push_back(i % 2 ? -v : v);
    }
    for (const double v : values) {
        char expected[512];
        std::snprintf(expected, sizeof expected, "%*.2f", 5, util::ToMinutesNotation(v));
        std::string text = expected;
        if (text.size() < 7) text.insert(0, 7 - text.size(), ' ');
        if (const auto point = text.find('.'); point != std::string::npos) text[point] = ':';
        ASSERT_EQ(FormatDegMin(v, 7), text) << std::hexfloat << v;
    }
}

TEST(Format, FormatLatLon) {
    EXPECT_EQ(format::FormatLatLon(51.1333, 9.5333), "B:  51:08   L:    9:32");
    EXPECT_EQ(format::FormatLatLon(-33.9, -118.25), "B: -33:54   L: -118:15");
}

TEST(Format, FormatDateTime) {
    const double jd = engine::DateToJulianDay(1994, 3, 7, 12.75);  // 12:45 UT
    struct Case {
        double jd;
        format::DateStyle style;
        int8_t zone;
        double lon;
        const char* text;
    };
    const Case cases[] = {
        {jd, format::DateStyleGerman, 1, 0, " 7. 3.1994 - 13:45 MEZ"},
        {jd, format::DateStyleYearFirst, 1, 0, "1994/ 3/ 7 - 13:45 MEZ"},
        {jd, format::DateStyleGerman, 26, 0, " 7. 3.1994 - 14:45 OEZ"},
        {jd, format::DateStyleGerman, -5, 0, " 7. 3.1994 -  7:45 EST"},
        {jd, format::DateStyleGerman, 24, 0, " 7. 3.1994 - 12:45 UTC"},
        {engine::DateToJulianDay(1994, 3, 7, 12.0), format::DateStyleGerman, 27, 9.5333,
         " 7. 3.1994 - 12:38 LT"},
        {engine::DateToJulianDay(1994, 12, 31, 23.5), format::DateStyleGerman, 1, 0,
         " 1. 1.1995 -  0:30 MEZ"},
        {engine::DateToJulianDay(1994, 3, 7, 9.0 + 5.0 / 60), format::DateStyleGerman, 0, 0,
         " 7. 3.1994 -  9:05 GMT"},
        {engine::DateToJulianDay(1582, 10, 4, 23.0), format::DateStyleYearFirst, 1, 0,
         "1582/10/15 -  0:00 MEZ"},
        {engine::DateToJulianDay(-44, 3, 15, 11.0), format::DateStyleGerman, 0, 0, "15. 3. -44 - 11:00 GMT"},
        {engine::DateToJulianDay(-1000, 3, 15, 11.0), format::DateStyleYearFirst, 0, 0,
         "-1000/ 3/15 - 11:00 GMT"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.jd, c.style, c.zone, c.lon), c.text) << c.text;
}

TEST(Format, FullHoursAreNotShownAMinuteEarly) {
    // 13:00 MEZ is held as a Julian day a little below the hour.
    for (int hour = 0; hour < 23; ++hour) {
        const double jd = engine::DateToJulianDay(2001, 6, 15, hour);
        char expected[32];
        std::snprintf(expected, sizeof expected, "15. 6.2001 - %2d:00 GMT", hour);
        EXPECT_EQ(FormatDateTime(jd, format::DateStyleGerman, 0, 0), expected);
    }
}

TEST(Format, LastMomentOfADayIsMidnightOfTheNext) {
    // 0.2 s before midnight: the added 0.0001 hours (0.36 s) reaches 24 h.
    const double jd = engine::DateToJulianDay(1994, 2, 28, 24.0 - 0.2 / 3600);
    EXPECT_EQ(FormatDateTime(jd, format::DateStyleGerman, 0, 0), " 1. 3.1994 -  0:00 GMT");
    EXPECT_EQ(FormatDateTime(jd, format::DateStyleYearFirst, 0, 0), "1994/ 3/ 1 -  0:00 GMT");
    // A second earlier is still the last minute of the old day.
    const double before = engine::DateToJulianDay(1994, 2, 28, 24.0 - 1.0 / 3600);
    EXPECT_EQ(FormatDateTime(before, format::DateStyleGerman, 0, 0), "28. 2.1994 - 23:59 GMT");
}

}  // namespace
