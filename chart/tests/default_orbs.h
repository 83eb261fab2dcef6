// The orb settings of the default configuration record: a base orb of 5 degrees, every aspect and
// every point at 100 per cent.
#pragma once

#include <cstdint>

namespace chart_test {

struct Orbs {
    uint8_t aspect[12];
    uint8_t body[13];
};

inline Orbs DefaultOrbs() {
    Orbs o;
    o.aspect[0] = 5;
    for (int i = 1; i < 12; ++i) o.aspect[i] = 100;
    for (uint8_t& b : o.body) b = 100;
    return o;
}

}  // namespace chart_test
