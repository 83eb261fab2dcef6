#include "util/real48.h"

#include <cmath>

namespace util {

namespace {
constexpr int kBias = 129;
constexpr int kMantissaBits = 39;
constexpr uint64_t kMantissaMask = (uint64_t{1} << kMantissaBits) - 1;

Real48 Pack(int exponent_byte, uint64_t mantissa, bool negative) {
    Real48 r;
    r.bytes[0] = static_cast<uint8_t>(exponent_byte);
    for (int i = 1; i <= 5; ++i) {
        r.bytes[i] = static_cast<uint8_t>(mantissa & 0xFF);
        mantissa >>= 8;
    }
    // Bit 39 is still free here because ToReal48 masks the leading one away before the call.
    if (negative) r.bytes[5] |= 0x80;
    return r;
}
}  // namespace

Real48 ToReal48(double value) {
    if (std::isnan(value) || value == 0.0) return Real48{};
    const bool negative = std::signbit(value);
    double magnitude = std::fabs(value);
    int exp2 = 0;
    // magnitude = frac * 2^exp2 with frac in [0.5, 1); Real48 value = 1.m * 2^(e-129).
    const double frac = std::frexp(magnitude, &exp2);
    // 40 significant bits including the implicit one, rounded to nearest even.
    double scaled = std::ldexp(frac, kMantissaBits + 1);
    double rounded = std::nearbyint(scaled);
    uint64_t bits = static_cast<uint64_t>(rounded);
    // For example 2 - 2^-45 rounds to 2^40, which is halved to 2^39 while exp2 goes from 1 to 2,
    // giving 2.0.
    if (bits >> (kMantissaBits + 1)) {  // rounding carried into a new bit
        bits >>= 1;
        ++exp2;
    }
    // To frexp 1.0 is 0.5 * 2^1, so exp2 - 1 is 0 and the byte is 129.
    int exponent_byte = exp2 - 1 + kBias;
    if (exponent_byte < 1) return Real48{};
    if (exponent_byte > 255) return Pack(255, kMantissaMask, negative);
    return Pack(exponent_byte, bits & kMantissaMask, negative);
}

double ToDouble(const Real48& r) {
    if (r.bytes[0] == 0) return 0.0;
    uint64_t mantissa = 0;
    for (int i = 5; i >= 1; --i) mantissa = (mantissa << 8) | r.bytes[i];
    const bool negative = (mantissa >> kMantissaBits) & 1;
    mantissa &= kMantissaMask;
    const double value = std::ldexp(static_cast<double>(mantissa | (uint64_t{1} << kMantissaBits)),
                                    r.bytes[0] - kBias - kMantissaBits);
    return negative ? -value : value;
}

}  // namespace util
