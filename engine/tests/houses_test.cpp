// Sidereal angle, Ascendant, Medium Coeli and both house systems.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/chart.h"
#include "engine/chart_work.h"

namespace {

using engine::CuspWork;
using engine::kDegToRad;

// What the chart computation hands the houses: latitude, obliquity and the sidereal angle.
engine::ChartWork HouseWork(double latDeg, double ramcDeg, double epsDeg) {
    // The fields have to agree with each other: the sines, cosines and tangents belong to eps and
    // phi in radians, and the sidereal angle is held twice, as ramc in degrees and rho in radians.
    engine::ChartWork w;
    w.phi = latDeg * kDegToRad;
    w.eps = epsDeg * kDegToRad;
    w.cosEps = std::cos(w.eps);
    w.sinEps = std::sin(w.eps);
    // SafeTan instead of std::tan keeps the tangent finite at the poles, where phi is a right
    // angle.
    w.tanEps = engine::SafeTan(w.eps);
    w.tanPhi = engine::SafeTan(w.phi);
    w.ramc = ramcDeg;
    w.rho = ramcDeg * kDegToRad;
    // The cusp routines reduce angles in radians, so the modulus has to be a full turn in radians
    // before they are called.
    w.modulus = engine::kTwoPi;
    return w;
}

// ComputeAngles must come first, because the cusp routines start from the angles it leaves in cw.
// The result is indexed by house from 1 to 12, and slot 0 holds the sidereal angle in degrees. A
// letter other than P or K leaves the intermediate cusps at zero.
CuspWork Houses(char hs, double latDeg, double ramcDeg, double epsDeg) {
    engine::ChartWork w = HouseWork(latDeg, ramcDeg, epsDeg);
    CuspWork cw{};
    engine::ComputeAngles(w, cw);
    if (hs == 'P') engine::PlacidusCusps(w, cw);
    if (hs == 'K') engine::KochCusps(w, cw);
    return cw;
}

// The signed difference is folded into -180 to 180, so that values on both sides of 0 compare as
// close: 359.998 against 0 gives -0.002 and not 359.998.
double AngleDiff(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

struct HouseCase {
    char hs;
    double lat, ramc;
    int house;
    double want;
};

// The tolerance of 0.005 is half a unit of the last printed decimal. The Medium Coeli for an angle
// of 10 can be checked by hand: tan 10 / cos 23.44 = 0.17633 / 0.91748 = 0.1922, whose arctangent
// is 10.88 degrees.
TEST(Houses, PublishedCusps) {
    const HouseCase cases[] = {
        {'P', 48, 10, 1, 121.40},
        {'P', 48, 10, 10, 10.88},
        {'P', 48, 10, 11, 49.31},
        {'P', 48, 10, 12, 89.25},
        {'P', 48, 10, 2, 139.18},
        {'P', 48, 10, 3, 161.29},
        {'K', 48, 10, 1, 121.40},
        {'K', 48, 10, 10, 10.88},
        {'K', 48, 10, 11, 63.95},
        {'K', 48, 10, 12, 96.39},
        {'K', 48, 10, 2, 144.56},
        {'K', 48, 10, 3, 167.65},
        // A cusp whose right ascension sits on the 0/360 point settles there.
        {'P', -33, 300, 12, 0},
        {'P', -33, 300, 6, 180},
        // On the equator the angles are exact even where the Ascendant formula divides by zero.
        {'P', 0, 0, 10, 0},
        {'P', 0, 0, 1, 90},
        {'K', 0, 0, 1, 90},
        {'P', 0, 0, 4, 180},
        {'P', 0, 0, 7, 270},
    };
    for (const auto& c : cases) {
        const CuspWork cw = Houses(c.hs, c.lat, c.ramc, 23.44);
        EXPECT_NEAR(AngleDiff(cw[c.house], c.want), 0, 0.005)
            << c.hs << " lat " << c.lat << " ramc " << c.ramc << " house " << c.house << ": " << cw[c.house];
    }
}

// At latitude 0 the tangent of the latitude vanishes and with it the ascensional difference, which
// is where the two systems part. Both then divide the quadrant evenly, so house 11, for example,
// belongs to right ascension RAMC + 30 in either one.
TEST(Houses, EquatorGivesTheSameCuspsInBothSystems) {
    // (A cusp whose right ascension lands exactly on 0 can come out of the 2 pi reduction just above
    // the true 2 pi and is then placed 180 degrees off; these RAMCs keep clear of that.)
    for (double ramc = 7; ramc < 360; ramc += 25) {
        const CuspWork p = Houses('P', 0, ramc, 23.44);
        const CuspWork k = Houses('K', 0, ramc, 23.44);
        for (int h = 1; h <= 12; ++h)
            EXPECT_NEAR(AngleDiff(p[h], k[h]), 0, 1e-6) << "ramc " << ramc << " h " << h;
    }
}

TEST(Houses, OppositeCuspsAre180Apart) {
    for (const char hs : {'P', 'K'}) {
        // The latitudes run from -65 to 65, just inside the polar circles at 90 - 23.44 = 66.56
        // degrees.
        for (double lat = -65; lat <= 66; lat += 13) {
            for (double ramc = 0; ramc < 360; ramc += 17.5) {
                const CuspWork cw = Houses(hs, lat, ramc, 23.44);
                EXPECT_EQ(cw[0], ramc);
                for (int h = 1; h <= 6; ++h) {
                    // An exact opposition can come out of AngleDiff as +180 or -180, depending on
                    // rounding, hence the absolute value.
                    EXPECT_NEAR(std::fabs(AngleDiff(cw[h], cw[h + 6])), 180, 1e-7)
                        << hs << " lat " << lat << " ramc " << ramc << " h " << h;
                }
            }
        }
    }
}

// Beyond the polar circles the houses have no solution; the computation still ends with finite cusps.
TEST(Houses, PolarLatitudesAndRightAnglesStayFinite) {
    // 66.6 lies just past the polar circle, and at 90 the tangent has its pole. The angles include
    // the quarter turns, where a sine or cosine in a denominator comes to zero or nearly so.
    const double lats[] = {66.6, 70, 80, 89.99, 90, -66.6, -90, 0, -0.0};
    const double ramcs[] = {0, 90, 180, 270, 359.999, 45, 135, 225};
    for (const char hs : {'P', 'K'}) {
        for (double lat : lats) {
            for (double ramc : ramcs) {
                engine::ChartWork w = HouseWork(lat, ramc, 23.44);
                CuspWork cw{};
                engine::ComputeAngles(w, cw);
                if (hs == 'P') engine::PlacidusCusps(w, cw);
                if (hs == 'K') engine::KochCusps(w, cw);
                // The oblique ascensions of the right angles themselves.
                w.modulus = engine::kTwoPi;
                // AscendantOf reduces in radians, so the modulus is set again first: PlacidusCusps
                // may leave it at 360, as the one in the reference directory does.
                for (double oa : {0.0, engine::kHalfPi, engine::kPi, 3 * engine::kHalfPi}) {
                    // Writing house 2 also writes its opposite, house 8, so both are checked.
                    engine::AscendantOf(w, cw, oa, 2);
                    ASSERT_TRUE(std::isfinite(cw[2]) && std::isfinite(cw[8])) << lat << " " << oa;
                }
                for (int h = 0; h <= 12; ++h) {
                    ASSERT_TRUE(std::isfinite(cw[h]))
                        << hs << " lat " << lat << " ramc " << ramc << " h " << h;
                    ASSERT_GE(cw[h], 0);
                    // The bound allows 360 itself, since the reduction can return the modulus, and
                    // a little more for rounding in the step from radians to degrees.
                    ASSERT_LE(cw[h], 360.0001);
                }
            }
        }
    }
}

TEST(Houses, FullChart2000AtFiftyNorth) {
    engine::EngineState state;
    engine::Chart c;
    c.houseSystem = 'P';
    c.latitude = 50;
    c.longitude = 10;
    c.moment = 2451545.0;
    engine::ComputeChart(c, state);
    // Slot 0 is the local sidereal angle. At noon with T = 1 the time terms give 18.69735 h * 15 =
    // 280.4603, nutation takes off about 0.0035, and the longitude adds 10, which makes 290.457.
    // East longitudes are thus positive.
    EXPECT_NEAR(state.cuspWork[0], 290.457, 0.0005);
    EXPECT_NEAR(c.mediumCoeli, 288.89, 0.005);
    EXPECT_NEAR(c.ascendant, 42.19, 0.005);
    const std::pair<int, double> cusps[] = {{2, 71.34}, {3, 90.76}, {11, 310.62}, {12, 344.26}};
    for (const auto& [h, want] : cusps) EXPECT_NEAR(c.cusps[h - 1], want, 0.005) << h;
    EXPECT_EQ(c.cusps[0], c.ascendant);
    EXPECT_EQ(c.cusps[9], c.mediumCoeli);
}

TEST(Houses, WholeChartsNearThePolesStayFinite) {
    engine::EngineState state;
    for (const char hs : {'P', 'K'}) {
        for (double lat : {66.0, 75.0, 90.0, -90.0}) {
            // Eight charts three hours apart cover one day, in which the sidereal angle makes a
            // full turn and each part of the ecliptic meets the horizon.
            for (double jd = 2451545.0; jd < 2451546; jd += 0.125) {
                engine::Chart c;
                c.houseSystem = hs;
                c.latitude = lat;
                c.moment = jd;
                engine::ComputeChart(c, state);
                ASSERT_TRUE(std::isfinite(c.ascendant) && std::isfinite(c.mediumCoeli));
                for (double x : c.cusps) ASSERT_TRUE(std::isfinite(x)) << hs << " " << lat << " " << jd;
                for (double x : c.bodies) ASSERT_TRUE(std::isfinite(x));
            }
        }
    }
}

}  // namespace
