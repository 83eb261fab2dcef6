// Longitudes and retrograde flags of the bodies against published values of the series.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/chart.h"
#include "engine/chart_work.h"

namespace {

using namespace engine;

struct BodyCase {
    double jd;
    Body body;
    double longitude;
    char flag;
};

const BodyCase kBodies[] = {
    // 2000 January 1, 12 h UT: T of dynamical time just above 1, no year corrections.
    {2451545.0, kSun, 280.37, ' '},
    {2451545.0, kMoon, 223.33, ' '},
    {2451545.0, kMercury, 271.89, ' '},
    {2451545.0, kVenus, 241.57, ' '},
    {2451545.0, kMars, 327.96, ' '},
    {2451545.0, kJupiter, 25.28, ' '},
    {2451545.0, kSaturn, 40.17, 'R'},
    {2451545.0, kUranus, 314.78, ' '},
    {2451545.0, kNeptune, 303.20, ' '},
    {2451545.0, kPluto, 251.50, ' '},
    {2451545.0, kNode, 125.04, ' '},
    // 1990 January 1, 0 h UT: with the Uranus table value -4 and the Pluto amount -0.023.
    {2447892.5, kMercury, 295.79, 'R'},
    {2447892.5, kVenus, 306.29, 'R'},
    {2447892.5, kMars, 249.65, ' '},
    {2447892.5, kJupiter, 95.23, 'R'},
    {2447892.5, kSaturn, 285.61, ' '},
    {2447892.5, kUranus, 275.76, ' '},
    {2447892.5, kNeptune, 282.02, ' '},
    {2447892.5, kPluto, 227.07, ' '},
};

TEST(Bodies, PublishedLongitudesAndFlags) {
    EngineState state;
    for (const auto& c : kBodies) {
        Chart chart;
        chart.latitude = 50;
        chart.longitude = 10;
        chart.moment = c.jd;
        ComputeChart(chart, state);
        EXPECT_NEAR(chart.bodies[c.body], c.longitude, 0.005) << c.jd << " " << kBodyNames[c.body];
        EXPECT_EQ(chart.retrograde[c.body], c.flag) << c.jd << " " << kBodyNames[c.body];
    }
}

TEST(Bodies, YearCorrectionTables) {
    struct Case {
        int year;
        Body body;
        int value;
    };
    const Case cases[] = {
        {1900, kJupiter, -50}, {1953, kJupiter, 83}, {1999, kJupiter, -36}, {1936, kSaturn, 127},
        {1953, kSaturn, -128}, {1990, kUranus, -4},  {1999, kUranus, 15},   {1899, kJupiter, 0},
        {2000, kSaturn, 0},    {1950, kPluto, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(YearCorrection(c.year, c.body), c.value) << c.year << " " << c.body;

    const std::pair<int, double> pluto[] = {
        {-1, -0.028}, {6, -0.028},  {7, -0.023},   {17, -0.023},  {18, -0.01}, {31, -0.01},
        {32, 0},      {42, 0},      {43, 0.02},    {55, 0.02},    {56, 0.028}, {75, 0.028},
        {76, 0.017},  {84, 0.017},  {85, 0.0117},  {86, 0.0117},  {87, 0},     {88, 0},
        {89, -0.023}, {90, -0.023}, {91, -0.0317}, {100, -0.0317}};
    for (const auto& [y, amount] : pluto) EXPECT_EQ(PlutoCorrection(y), amount) << y;
}

// The corrections of 1982 and 1983 include Saturn's extra -0.027 degrees on top of the table.
TEST(Bodies, CorrectionsApplyOnlyInTheCentury) {
    ChartWork w;
    w.year = 1982;
    w.modulus = 360;
    w.bodies.fill(100);
    ApplyYearCorrections(w);
    EXPECT_NEAR(w.bodies[kJupiter], 100 - 20 * 0.0016666666, 1e-12);
    EXPECT_NEAR(w.bodies[kSaturn], 100 - 128 * 0.0016666666 - 0.027, 1e-12);
    EXPECT_NEAR(w.bodies[kUranus], 100 - 14 * 0.0016666666, 1e-12);
    EXPECT_NEAR(w.bodies[kPluto], 100.017, 1e-12);
    EXPECT_EQ(w.bodies[kMars], 100);

    w.year = 2000;  // no table row; Pluto's amount for y >= 91 still holds
    w.bodies.fill(0.01);
    ApplyYearCorrections(w);
    EXPECT_EQ(w.bodies[kJupiter], 0.01);
    EXPECT_NEAR(w.bodies[kPluto], 0.01 - 0.0317 + 360, 1e-9);
}

// Below T = -3 Jupiter to Pluto take the early elements; T = -3 itself keeps the main set.
TEST(Bodies, EarlyElementSetBelowMinusThreeCenturies) {
    auto planets = [](double t) {
        ChartWork w;
        w.t = t;
        w.t2 = t * t;
        w.node = ReduceAngle(259.183275 - 1934.142 * t, 360);
        w.modulus = 360;
        ComputeSunAndMoon(w);
        std::array<char, kBodyCount> flags{};
        ComputePlanets(w, flags);
        return w.bodies;
    };
    const auto at = planets(-3.0);
    const auto above = planets(-3.0 + 1e-10);
    const auto below = planets(-3.0 - 1e-10);
    for (int b = kMercury; b <= kPluto; ++b) {
        // 1e-10 centuries moves Mercury by 1.5e-5 degrees.
        EXPECT_NEAR(at[b], above[b], 1e-4) << kBodyNames[b];
        if (b <= kMars || b == kNeptune) {  // Neptune's two sets are the same
            EXPECT_NEAR(at[b], below[b], 1e-4) << kBodyNames[b];
        } else {
            EXPECT_GT(std::fabs(at[b] - below[b]), 0.01) << kBodyNames[b];
        }
    }
}

TEST(Bodies, EarlyCenturiesStayInRange) {
    EngineState state;
    for (double jd = 2122832.5; jd < 2305448; jd += 3653.3) {  // 1100 to 1600
        Chart c;
        c.moment = jd;
        ComputeChart(c, state);
        for (int b = 0; b < kBodyCount; ++b) {
            ASSERT_TRUE(c.bodies[b] >= 0 && c.bodies[b] < 360) << jd << " " << kBodyNames[b];
            ASSERT_TRUE(c.retrograde[b] == ' ' || (c.retrograde[b] == 'R' && b >= kMercury && b <= kPluto));
        }
    }
}

}  // namespace
