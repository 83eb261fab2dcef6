#pragma once
// Keyboard repeat as the keyboard controller times it, for frontends whose host does not
// repeat keys the PC's way: the key held down repeats after the typematic delay at the
// typematic rate that the program set.
#include <cstdint>
#include <vector>

#include "platform/pc_keyboard.h"

namespace frontend {

// Rate code 0..31 (30 to 2 characters a second), delay code 0..3 (250 to 1000 ms before the
// first repeat).
double TypematicRepeatsPerSecond(uint8_t rate_code);
uint32_t TypematicPeriodMs(uint8_t rate_code);
uint32_t TypematicDelayMs(uint8_t delay_code);

// The key held down and its repeats. Host keys are named by the frontend's own key numbers.
// The host's own repeats are not used.
class KeyRepeat {
  public:
    static constexpr int64_t kNever = INT64_MAX;
    // A new key goes down: it alone repeats from now on (even a Shift key, which repeats nothing).
    void Press(int host_key, int64_t now_ns, uint8_t delay_code);
    void Add(const platform::BiosKey& key) { keys_.push_back(key); }  // what one repeat delivers
    void Release(int host_key);  // releasing another key leaves the repeat running
    void Clear() { *this = {}; }
    int host_key() const { return host_key_; }
    const std::vector<platform::BiosKey>& keys() const { return keys_; }
    int64_t NextNs() const { return keys_.empty() ? kNever : next_ns_; }
    // The repeats due by now at this rate code; schedules the next one. Repeats missed
    // while nobody looked come at most a buffer full at once.
    int Due(int64_t now_ns, uint8_t rate_code, int at_most);

  private:
    int host_key_ = -1;
    std::vector<platform::BiosKey> keys_;
    int64_t next_ns_ = kNever;
};

}  // namespace frontend
