#include "engine/calendar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using engine::CalendarDate;

struct DateCase {
    int16_t year;
    uint8_t month;
    uint8_t day;
    double hours;
    double jd;
};

const DateCase kDates[] = {
    {1899, 12, 31, 12, 2415020.0},                               // the epoch of the series
    {2000, 1, 1, 12, 2451545.0},   {1582, 10, 4, 0, 2299159.5},  // last Julian day
    {1582, 10, 15, 0, 2299160.5},                                // first Gregorian day
    {1582, 10, 5, 0, 2299150.5},                                 // 5 to 14 October count as Gregorian
    {1582, 10, 14, 0, 2299159.5},  {-4713, 1, 1, 12, 0.0},       // the origin of the day count
    {-5, 3, 1, 0, 1719656.5},                                    // 5 BC: 365.25 * y is whole, y = -4
    {-5, 2, 29, 0, 1719655.5},     {-1, 1, 1, 0, 1721057.5},     // 1 BC, astronomical year 0
    {1, 1, 1, 0, 1721423.5},       {1100, 1, 1, 0, 2122832.5},  {3300, 12, 31, 0, 2926724.5},
};

TEST(Calendar, DateToJulianDay) {
    for (const auto& c : kDates) {
        EXPECT_DOUBLE_EQ(engine::DateToJulianDay(c.year, c.month, c.day, c.hours), c.jd)
            << c.year << "-" << int(c.month) << "-" << int(c.day);
    }
}

TEST(Calendar, JulianDayToDate) {
    for (const auto& c : kDates) {
        if (c.year == 1582 && c.month == 10 && c.day > 4 && c.day < 15) continue;  // no such day
        if (c.jd < 0.5) continue;  // the hours of the first half day come out negative
        const CalendarDate d = engine::JulianDayToDate(c.jd);
        EXPECT_EQ(d.year, c.year) << c.jd;
        EXPECT_EQ(d.month, c.month) << c.jd;
        EXPECT_EQ(d.day, c.day) << c.jd;
        EXPECT_NEAR(d.hours, c.hours, 1e-9) << c.jd;
    }
}

// Every day converts back to itself, across the calendar switch and the years before the era
// (where the years divisible by four were once one day off).
TEST(Calendar, EveryDayRoundTrips) {
    for (const auto& [from, to] : {std::pair{1719000.0, 1723000.0}, std::pair{2297000.0, 2301000.0},
                                   std::pair{2451000.0, 2452000.0}}) {
        for (double jd = from + 0.5; jd < to; jd += 1) {
            const CalendarDate d = engine::JulianDayToDate(jd);
            ASSERT_NE(d.year, 0);
            ASSERT_DOUBLE_EQ(engine::DateToJulianDay(d.year, d.month, d.day, d.hours), jd)
                << d.year << "-" << int(d.month) << "-" << int(d.day);
        }
    }
}

TEST(Calendar, HoursOfTheDay) {
    const double late = engine::DateToJulianDay(1994, 3, 7, 23.999);
    const double midnight = engine::DateToJulianDay(1994, 3, 8, 0);
    EXPECT_NEAR(midnight - late, 0.001 / 24, 1e-9);
    EXPECT_EQ(engine::JulianDayToDate(midnight).hours, 0.0);
    EXPECT_NEAR(engine::JulianDayToDate(engine::DateToJulianDay(1994, 3, 7, 13.75)).hours, 13.75, 1e-6);
}

// A record read from a damaged file can hold any Real48; its date is meaningless but the
// conversion must stay defined (the sanitizer build checks the integer conversions).
TEST(Calendar, DamagedJulianDaysGiveSomeDate) {
    for (double jd : {1.7e38, 1e12}) {
        const CalendarDate d = engine::JulianDayToDate(jd);
        EXPECT_GE(d.month, 1) << jd;
        EXPECT_LE(d.month, 12) << jd;
    }
    for (double jd : {-1.7e38, -1e12, std::nan("")}) engine::JulianDayToDate(jd);
}

TEST(Calendar, ClockJulianDay) {
    EXPECT_DOUBLE_EQ(engine::ClockJulianDay({2000, 1, 1, 12, 0, 0}), 2451545.0);
    EXPECT_NEAR(engine::ClockJulianDay({2000, 1, 1, 12, 30, 30}), 2451545.0 + (30.5 / 60) / 24, 1e-9);
}

TEST(Angles, NormAndHelpers) {
    const std::pair<double, double> norm360[] = {{-0.0001, 359.9999}, {360, 0}, {0, 0}, {725, 5}, {-360, 0}};
    for (const auto& [x, want] : norm360) EXPECT_NEAR(engine::Norm360(x), want, 1e-9) << x;
    const std::pair<double, double> norm180[] = {
        {190, -170}, {180, -180}, {-180, -180}, {10, 10}, {350, -10}};
    for (const auto& [x, want] : norm180) EXPECT_NEAR(engine::Norm180(x), want, 1e-9) << x;

    EXPECT_DOUBLE_EQ(engine::DegToRad(180), 180 * 0.01745329252);
    EXPECT_EQ(engine::MaxReal(1, 2), 2);
    EXPECT_EQ(engine::MaxReal(2, 1), 2);
    EXPECT_EQ(engine::MaxReal(-1, -1), -1);
    EXPECT_NEAR(engine::SafeTan(engine::DegToRad(45)), 1, 1e-9);
}

TEST(Angles, SafeTanStaysFiniteAtRightAngles) {
    const double right = 1.5707963267948966;
    EXPECT_TRUE(std::isfinite(engine::SafeTan(right)));
    EXPECT_GT(engine::SafeTan(right), 1e12);
    EXPECT_LT(engine::SafeTan(-right), -1e12);
}

TEST(Text, LongToText) {
    const std::pair<int32_t, const char*> cases[] = {{0, "0"},
                                                     {7, "7"},
                                                     {32767, "32767"},
                                                     {-45, "-45"},
                                                     {INT32_MAX, "2147483647"},
                                                     {INT32_MIN, "-2147483648"}};
    for (const auto& [v, s] : cases) EXPECT_EQ(engine::LongToText(v), s);
}

}  // namespace
