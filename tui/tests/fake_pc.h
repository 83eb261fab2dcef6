// A small frontend for the text user interface's tests: it hands out scripted keys when the
// program waits for one, records the speaker with the machine time, and keeps a copy of the
// screen at every key wait so that a test can look at a dialog while it was open.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "tui/windows.h"

namespace tui_test {

using Screen = std::array<uint8_t, platform::kScreenBytes>;

struct Tone {
    uint64_t at_ms;
    uint16_t hz;
    friend bool operator==(const Tone&, const Tone&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Tone& t) {
    return os << t.hz << " Hz at " << t.at_ms;
}

class FakeFrontend : public platform::Frontend {
  public:
    void Poll(platform::PollKind kind, uint32_t ms) override {
        if (kind == platform::PollKind::kDelay) platform::AdvanceClock(ms);
        if (kind != platform::PollKind::kKeyWait) return;
        Screen shot;
        std::memcpy(shot.data(), platform::ScreenMemory(), shot.size());
        screens.push_back(shot);
        if (keys.empty()) throw platform::StopRun{};
        platform::PushKey(keys.front().first, keys.front().second);
        keys.pop_front();
    }
    void SpeakerChanged(uint16_t hz) override { tones.push_back({platform::ElapsedMs(), hz}); }

    void Key(uint8_t ch) { keys.emplace_back(ch, 0); }
    void Extended(uint8_t scan) { keys.emplace_back(0, scan); }

    std::deque<std::pair<uint8_t, uint8_t>> keys;
    std::vector<Tone> tones;
    std::vector<Screen> screens;  // one per key wait
};

// A fresh machine with the program's colours and the window stack initialised.
class TuiTest : public ::testing::Test {
  protected:
    void SetUp() override { Start({}); }
    void TearDown() override { platform::SetFrontend(nullptr); }

    void Start(const platform::MachineOptions& options) {
        platform::InitMachine(options);
        platform::SetFrontend(&fe);
        platform::SetTextAttr(0x1F);
        tui::InitWindows();
    }

    FakeFrontend fe;
};

// Screen row r (1-based), columns c1..c2, as text of the character bytes.
inline std::string Row(int r, int c1 = 1, int c2 = platform::kColumns, const uint8_t* screen = nullptr) {
    if (screen == nullptr) screen = platform::ScreenMemory();
    std::string s;
    for (int c = c1; c <= c2; ++c) s.push_back(static_cast<char>(screen[platform::CellOffset(c, r)]));
    return s;
}

inline uint8_t AttrAt(int c, int r) {
    return platform::ScreenMemory()[platform::CellOffset(c, r) + 1];
}

// Text with the frame and special characters given as bytes.
inline std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(static_cast<char>(c));
    return s;
}

inline std::string Repeat(int code, int n) {
    return std::string(static_cast<std::size_t>(n), static_cast<char>(code));
}

inline Screen CopyScreen() {
    Screen s;
    std::memcpy(s.data(), platform::ScreenMemory(), s.size());
    return s;
}

// Fills the screen with a recognisable pattern of characters and attributes.
inline void FillScreen() {
    uint8_t* mem = platform::ScreenMemory();
    for (std::size_t i = 0; i < platform::kScreenBytes / 2; ++i) {
        mem[2 * i] = static_cast<uint8_t>('A' + i % 26);
        mem[2 * i + 1] = static_cast<uint8_t>(i % 128);
    }
}

}  // namespace tui_test
