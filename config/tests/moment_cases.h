// Birth moments at the ends of the program's range and beyond, as a damaged or foreign file
// holds them: the cases for every reader of Birth records.
#pragma once

#include <vector>

#include "config/records.h"
#include "util/real48.h"

namespace config_test {

struct MomentCase {
    const char* what;
    util::Real48 julian_day;
    bool in_range;
};

inline std::vector<MomentCase> MomentCases() {
    using util::ToReal48;
    return {
        {"the largest exponent and every mantissa bit", util::Real48{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
         false},
        {"the same, negative", util::Real48{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, false},
        {"zero exponent, mantissa bits set", util::Real48{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}}, false},
        {"huge", ToReal48(1e30), false},
        {"negative", ToReal48(-2449423.5), false},
        {"just before the first", ToReal48(config::kFirstMoment - 1.001), false},
        {"just after the last", ToReal48(config::kLastMoment + 1.001), false},
        {"the first", ToReal48(config::kFirstMoment - 1), true},
        // 1 January 1100, 0:00 in the zone 23 hours east of Greenwich, as the forms store it.
        {"the forms' first moment", ToReal48(config::kFirstMoment - 23.0 / 24), true},
        {"the last", ToReal48(config::kLastMoment + 1), true},
        {"1994", ToReal48(2449423.5), true},
    };
}

}  // namespace config_test
