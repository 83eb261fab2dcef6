#pragma once
// The 6-byte real in which the program's files and records keep every real value:
// byte 0 is the exponent biased by 129 (0 means the value 0), bytes 1..5 the 39-bit
// mantissa with an implicit leading 1, least significant byte first, and the top bit
// of byte 5 the sign. Arithmetic is done in double; values are stored as Real48.
#include <array>
#include <cstdint>

namespace util {

struct Real48 {
    std::array<uint8_t, 6> bytes{};
    friend bool operator==(const Real48&, const Real48&) = default;
};
static_assert(sizeof(Real48) == 6);

// Largest magnitude a Real48 holds: (2 - 2^-39) * 2^126, about 1.7e38.
inline constexpr double kReal48Max = (2.0 - 1.0 / 549755813888.0) * 85070591730234615865843651857942052864.0;

// Rounds to the nearest Real48 (ties to even). Magnitudes below the smallest normal
// Real48 (2^-128) become 0; larger than kReal48Max saturate at the largest value with
// the sign kept; NaN becomes 0.
Real48 ToReal48(double value);
double ToDouble(const Real48& r);

}  // namespace util
