/*
 * Turns the keyboard controller's rate and delay codes into milliseconds and counts the repeats
 * due for the one key held down. Press sets the time of the first repeat; Due, called with the
 * current time, moves it on by one period for each repeat it reports.
 */
#include "frontend/key_repeat.h"

#include <cmath>

namespace frontend {

namespace {

// Characters a second for the keyboard controller's 32 rate codes.
constexpr double kRepeatsPerSecond[32] = {30.0, 26.7, 24.0, 21.8, 20.0, 18.5, 17.1, 16.0, 15.0, 13.3, 12.0,
                                          10.9, 10.0, 9.2,  8.6,  8.0,  7.5,  6.7,  6.0,  5.5,  5.0,  4.6,
                                          4.3,  4.0,  3.7,  3.3,  3.0,  2.7,  2.5,  2.3,  2.1,  2.0};

}  // namespace

double TypematicRepeatsPerSecond(uint8_t rate_code) {
    return kRepeatsPerSecond[rate_code & 31];
}

uint32_t TypematicPeriodMs(uint8_t rate_code) {
    // Rate code 0 gives 1000 / 30.0 = 33.3, rounded to 33 ms.
    return static_cast<uint32_t>(std::lround(1000.0 / TypematicRepeatsPerSecond(rate_code)));
}

uint32_t TypematicDelayMs(uint8_t delay_code) {
    return (static_cast<uint32_t>(delay_code & 3) + 1) * 250;
}

void KeyRepeat::Press(int host_key, int64_t now_ns, uint8_t delay_code) {
    host_key_ = host_key;
    keys_.clear();
    next_ns_ = now_ns + static_cast<int64_t>(TypematicDelayMs(delay_code)) * 1'000'000;
}

void KeyRepeat::Release(int host_key) {
    if (host_key == host_key_) Clear();
}

int KeyRepeat::Due(int64_t now_ns, uint8_t rate_code, int at_most) {
    if (keys_.empty()) return 0;
    const int64_t period = static_cast<int64_t>(TypematicPeriodMs(rate_code)) * 1'000'000;
    int due = 0;
    while (now_ns >= next_ns_ && due < at_most) {
        ++due;
        next_ns_ += period;
    }
    // Reached with time left over only when at_most ended the loop; the next repeat then comes a
    // full period from now.
    if (now_ns >= next_ns_) next_ns_ = now_ns + period;  // the rest were lost, as in a full buffer
    return due;
}

}  // namespace frontend
