#pragma once
// A frontend for tests: records the polls and speaker changes it sees and runs a scripted
// action at each poll.
#include <functional>
#include <vector>

#include "platform/host.h"

namespace platform::fakes {

struct PollRecord {
    PollKind kind;
    uint32_t ms;
};

class FakeFrontend : public Frontend {
  public:
    FakeFrontend() { SetFrontend(this); }
    ~FakeFrontend() override { SetFrontend(nullptr); }
    FakeFrontend(const FakeFrontend&) = delete;
    FakeFrontend& operator=(const FakeFrontend&) = delete;

    void Poll(PollKind kind, uint32_t ms) override {
        polls.push_back({kind, ms});
        if (on_poll) on_poll(kind, ms);
    }
    void SpeakerChanged(uint16_t hz) override { speaker.push_back(hz); }

    std::function<void(PollKind, uint32_t)> on_poll;
    std::vector<PollRecord> polls;
    std::vector<uint16_t> speaker;
};

}  // namespace platform::fakes
