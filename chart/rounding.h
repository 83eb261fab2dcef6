// Pascal's Round and Trunc for the chart's pixel and degree arithmetic. A value beyond the
// integers (which only a chart slot of nonsense bytes can bring about) is the run-time
// library's invalid floating-point operation, error 207, as it was on the PC.
#pragma once

#include <cmath>

#include "platform/pc.h"

namespace chart {

inline constexpr int kInvalidFloatingPointOperation = 207;

inline bool FitsInteger(double x) {
    return x > -2147483648.0 && x < 2147483647.0;
}

// Halves away from zero.
inline int RoundToInt(double x) {
    if (!FitsInteger(x)) platform::RunError(kInvalidFloatingPointOperation);
    return static_cast<int>(std::lround(x));
}

inline int TruncToInt(double x) {
    if (!FitsInteger(x)) platform::RunError(kInvalidFloatingPointOperation);
    return static_cast<int>(x);
}

}  // namespace chart
