// The keyboard of the fuzz targets: hands out the input's keys whenever the program waits for
// one, also when it waits by polling in a loop of its own, then Esc until the dialog has gone;
// a run that still waits after that is cut off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "tui/keys.h"

namespace tui_fuzz {

class KeyFeeder : public platform::Frontend {
  public:
    void Poll(platform::PollKind kind, uint32_t ms) override {
        if (kind == platform::PollKind::kDelay) {
            platform::AdvanceClock(ms);
            idle_ = 0;
            return;
        }
        if (kind == platform::PollKind::kKeyTest &&
            (platform::KeysBuffered() != 0 || ++idle_ < kIdleKeyTests))
            return;
        idle_ = 0;
        if (next_ < keys_.size()) {
            platform::PushKey(keys_[next_].first, keys_[next_].second);
            ++next_;
            return;
        }
        // Out of keys: a few Esc leave a form, a message and the dialog beneath.
        if (++escapes_ > kEscapes) throw platform::StopRun{};
        platform::PushKey(tui::kKeyEsc, 1);
    }
    void Reset(std::vector<std::pair<uint8_t, uint8_t>> keys) {
        keys_ = std::move(keys);
        next_ = 0;
        escapes_ = 0;
        idle_ = 0;
    }

  private:
    static constexpr int kIdleKeyTests = 100;
    static constexpr int kEscapes = 4;
    std::vector<std::pair<uint8_t, uint8_t>> keys_;
    std::size_t next_ = 0;
    int escapes_ = 0;
    int idle_ = 0;
};

}  // namespace tui_fuzz
