// Pascal's Round in the chart's arithmetic: halves away from zero as lround, including the
// values just beside a half, and the integer quotient form used for the text grid.
#include "chart/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The neighbours of a half catch the shortcut of adding 0.5 and cutting off: the double just below
// 0.5 plus 0.5 gives exactly 1.0, although the right result is 0.
TEST(Rounding, RoundToIntIsLroundUpToTheLimits) {
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.5,
                            -2.5,
                            std::nextafter(0.5, 0.0),
                            std::nextafter(-0.5, 0.0),
                            std::nextafter(2.5, 3.0),
                            4503599627370495.5 / 4503599627370496.0 * 1e6,
                            2147483646.5,
                            -2147483647.5,
                            2147483646.9999998,
                            -2147483647.9999998,
                            123.49999999999999,
                            -123.50000000000001};
    for (const double x : cases) EXPECT_EQ(chart::RoundToInt(x), std::lround(x)) << x;
    for (int k = -4000; k <= 4000; ++k) {
        // Eighths hit every half in the range. The tiny shift has the sign of k and so points away
        // from zero: k = 12 stays exactly 1.5, k = 4 lies just above 0.5.
        const double x = k / 8.0 + (k % 3) * 1e-12;
        EXPECT_EQ(chart::RoundToInt(x), std::lround(x)) << x;
    }
}

TEST(Rounding, RoundQuotientIsRoundOfTheQuotient) {
    // Only 24 and 80 can produce exact halves; the odd divisors cannot.
    for (const int64_t den : {24, 80, 319, 341, 471, 639})
        for (int64_t num = -20000; num <= 20000; num += 7)
            EXPECT_EQ(chart::RoundQuotient(num, den), chart::RoundToInt(static_cast<double>(num) / den))
                << num << " / " << den;
    EXPECT_EQ(chart::RoundQuotient(int64_t{2147483646} * 2 + 1, 2), 2147483647);  // a half below the limit
    // The quotient is -2147483647.5, which rounds away from zero to the smallest int.
    EXPECT_EQ(chart::RoundQuotient(-int64_t{2147483647} * 2 - 1, 2), -2147483647 - 1);
}

// The limit applies to the argument, not to the result: 2147483646.5 still rounds to 2147483647,
// but 2147483647.0 itself is refused. NaN is refused too.
TEST(Rounding, BeyondTheIntegersIsRunTimeError207) {
    for (const double x : {2147483647.0, -2147483648.0, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(chart::RoundToInt(x), platform::StopRun) << x;
        EXPECT_THROW(chart::TruncToInt(x), platform::StopRun) << x;
    }
    EXPECT_THROW(chart::RoundQuotient(int64_t{2147483647} * 80, 80), platform::StopRun);
    EXPECT_THROW(chart::RoundQuotient(int64_t{-2147483648} * 24, 24), platform::StopRun);
}

}  // namespace
