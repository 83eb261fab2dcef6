/*
 * Checks the six-byte real at the level of its bytes and as round trips through double. Known
 * patterns fix the layout; the other tests cover precision, ties, both ends of the range and zero.
 * Real48 values are compared byte by byte, which also catches differences that a comparison of
 * doubles would hide.
 */
#include "util/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Writes the bytes in storage order, exponent first. The buffer takes two digits, a blank and the
// terminator; the blank after the last byte is removed.
std::string Hex(const util::Real48& r) {
    std::string s;
    char buf[4];
    for (uint8_t b : r.bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    s.pop_back();
    return s;
}

struct KnownValue {
    double value;
    const char* bytes;
};

TEST(Real48, KnownBytePatterns) {
    // 7.0 is 1.75 * 2^2: the exponent byte is 129 + 2 = 0x83, and the fraction 0.75 sets the two
    // bits below the sign, 0x60.
    const KnownValue cases[] = {
        {0.0, "00 00 00 00 00 00"},       {1.0, "81 00 00 00 00 00"},
        {-1.0, "81 00 00 00 00 80"},      {0.5, "80 00 00 00 00 00"},
        {7.0, "83 00 00 00 00 60"},       {0.1, "7D CD CC CC CC 4C"},
        {2429222.1, "96 66 66 98 44 14"}, {2449423.4788, "96 4B EA 3D 80 15"},
        {51.13333, "86 D6 A8 87 88 4C"},  {1e30, "E4 04 CD C9 F2 49"},
        {1e-30, "1D 5E F7 5F 42 22"},
    };
    for (const auto& c : cases) EXPECT_EQ(Hex(util::ToReal48(c.value)), c.bytes) << c.value;
}

TEST(Real48, RoundTripKeepsAboutTwelveDigits) {
    const double values[] = {1.0, -3.75, 2429222.1, 0.0001, 359.99999, -180.98333, 1e-20, 6.02e23};
    for (double v : values) {
        const double back = util::ToDouble(util::ToReal48(v));
        // Rounding to 40 bits is off by at most 2^-40 of the value, about 9.1e-13, so 1e-12 is a
        // tight bound.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-12) << v;
        // A value that came from a Real48 survives another round trip unchanged.
        EXPECT_EQ(util::ToReal48(back), util::ToReal48(v)) << v;
    }
}

TEST(Real48, RoundsToNearest) {
    // 1 + 2^-40 lies exactly between two Real48 values: ties go to the even mantissa (1.0);
    // a hair above rounds up to 1 + 2^-39.
    EXPECT_EQ(util::ToDouble(util::ToReal48(1.0 + std::ldexp(1.0, -40))), 1.0);
    // 2^-50 still fits the 52 fraction bits of a double, so the sum really lies above the tie.
    EXPECT_EQ(util::ToDouble(util::ToReal48(1.0 + std::ldexp(1.0, -40) + std::ldexp(1.0, -50))),
              1.0 + std::ldexp(1.0, -39));
    // Rounding up the largest mantissa carries into the exponent.
    EXPECT_EQ(util::ToDouble(util::ToReal48(2.0 - std::ldexp(1.0, -45))), 2.0);
}

TEST(Real48, RangeLimits) {
    // 2^-129 would need exponent byte 0, which is reserved for zero; 2^-128 gets byte 1.
    EXPECT_EQ(util::ToReal48(std::ldexp(1.0, -129)), util::Real48{});  // below the smallest value
    EXPECT_EQ(util::ToDouble(util::ToReal48(std::ldexp(1.0, -128))), std::ldexp(1.0, -128));
    EXPECT_DOUBLE_EQ(util::ToDouble(util::ToReal48(1e300)), util::kReal48Max);
    EXPECT_DOUBLE_EQ(util::ToDouble(util::ToReal48(-1e300)), -util::kReal48Max);
    EXPECT_EQ(util::ToReal48(std::numeric_limits<double>::quiet_NaN()), util::Real48{});
    // Comparing bytes shows that no sign bit is stored; as doubles, 0.0 and -0.0 would be equal
    // anyway.
    EXPECT_EQ(util::ToReal48(-0.0), util::Real48{});
}

TEST(Real48, ZeroExponentMeansZeroWhateverTheMantissa) {
    util::Real48 r;
    r.bytes = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(util::ToDouble(r), 0.0);
}

}  // namespace
