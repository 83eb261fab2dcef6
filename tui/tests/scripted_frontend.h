// The one frontend of the tests above the emulated PC: it types a script of keys when the
// program waits for one, records the speaker with the machine time, and keeps a copy of the
// text screen at every key wait (and of the graphics pixels at every key typed in graphics)
// so that a test can look at a dialog while it was open. Key scripts print by the keys' names,
// so a failing table row names its keys.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/pc_keyboard.h"
#include "tui/keys.h"
#include "tui/windows.h"

namespace tui_test {

using Screen = std::array<uint8_t, platform::kScreenBytes>;
using platform::BiosKey;

struct Tone {
    uint64_t at_ms;
    uint16_t hz;
    friend bool operator==(const Tone&, const Tone&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Tone& t) {
    return os << t.hz << " Hz at " << t.at_ms;
}

// A key script as the tables write it: an ordinary key as its character, an extended key as 0
// followed by its scan code: {0, tui::kScanDown, tui::kKeyEnter}.
struct Keys {
    Keys(std::initializer_list<int> list) : codes(list) {}
    std::vector<int> codes;
};

// The PC key and modifier that deliver an extended key's scan code: "Down", "Shift-Tab",
// "Alt-F1"; the cursor block before its keypad twins. Empty for a code no key delivers.
inline std::string ExtendedKeyName(uint8_t scan) {
    static constexpr const char* kPrefixes[] = {"", "Shift-", "Ctrl-", "Alt-"};
    for (const bool e0 : {true, false})
        for (const platform::PcKey& key : platform::PcKeyboard()) {
            if (key.e0 != e0 ||
                (key.role != platform::KeyRole::kControl && key.role != platform::KeyRole::kKeypad))
                continue;
            const std::optional<BiosKey>* codes[] = {&key.plain, &key.shift, &key.ctrl, &key.alt};
            for (int m = 0; m < 4; ++m)
                if (*codes[m] && (*codes[m])->character == 0 && (*codes[m])->scan == scan)
                    return kPrefixes[m] + std::string(key.name);
        }
    return {};
}

// An ordinary key: the name of a control key ("Enter", "Esc", "BS", "Tab"), a printable
// character in quotes, any other code in hex.
inline std::string OrdinaryKeyName(uint8_t character) {
    for (const platform::PcKey& key : platform::PcKeyboard())
        if (key.role == platform::KeyRole::kControl && !key.e0 && key.plain &&
            key.plain->character == character)
            return std::string(key.name);
    if (character >= ' ' && character < 0x7F) return std::string{'\'', static_cast<char>(character), '\''};
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string{'0', 'x', kHex[character >> 4], kHex[character & 15]};
}

inline void PrintTo(const Keys& keys, std::ostream* os) {
    const char* blank = "";
    for (auto it = keys.codes.begin(); it != keys.codes.end(); ++it) {
        *os << blank;
        blank = " ";
        if (*it != 0) {
            *os << OrdinaryKeyName(static_cast<uint8_t>(*it));
        } else if (++it == keys.codes.end()) {
            *os << "(0 without a scan code)";
            return;
        } else {
            const std::string name = ExtendedKeyName(static_cast<uint8_t>(*it));
            *os << (name.empty() ? "scan " + std::to_string(*it) : name);
        }
    }
}

// When the frontend finds that the program waits for a key. A key wait always counts.
struct Pace {
    // Key tests in a row that find the buffer empty and count as a wait (a program polling in
    // a loop of its own); 0: only the program's key waits do.
    int idle_key_tests = 0;
    // With the script used up, the key tests in a row after which the run ends; 0: never.
    int idle_key_tests_to_stop = 0;
    // A delay means the program is busy, not waiting: it starts the count of key tests anew.
    bool delays_restart_count = true;
};
// The dialogs: a form polls a thousand times without finding a key before it counts as waiting.
inline constexpr Pace kDialogPace{1000, 1000, true};
// A person at the keyboard of the work screen: a key typed once the program has found the
// buffer empty twice, whatever it does between; a script long used up ends the run.
inline constexpr Pace kTypingPace{2, 100000, false};
// Keys only when the program waits for one.
inline constexpr Pace kWaitsOnly{};

class ScriptedFrontend : public platform::Frontend {
  public:
    explicit ScriptedFrontend(Pace pace = kDialogPace) : pace_(pace) {}

    void Poll(platform::PollKind kind, uint32_t ms) override {
        if (kind == platform::PollKind::kDelay) {
            platform::AdvanceClock(ms);
            if (pace_.delays_restart_count) idle_tests_ = 0;
            return;
        }
        if (kind == platform::PollKind::kKeyTest) {
            if (!typed_ahead.empty() && screens.size() >= typed_ahead_after) {
                platform::PushKey(typed_ahead.front().character, typed_ahead.front().scan);
                typed_ahead.pop_front();
                return;
            }
            if (platform::KeysBuffered() != 0) return;
            ++idle_tests_;
            const int limit = keys.empty() ? pace_.idle_key_tests_to_stop : pace_.idle_key_tests;
            if (limit == 0 || idle_tests_ < limit) return;
        }
        idle_tests_ = 0;
        Wait();
    }
    void SpeakerChanged(uint16_t hz) override { tones.push_back({platform::ElapsedMs(), hz}); }

    void Key(uint8_t ch) { keys.push_back({ch, 0}); }
    void Extended(uint8_t scan) { keys.push_back({0, scan}); }
    void Type(std::string_view text) {
        for (char c : text) Key(static_cast<uint8_t>(c));
    }
    void Script(const Keys& script) {
        for (auto it = script.codes.begin(); it != script.codes.end(); ++it) {
            if (*it == 0) {
                Extended(static_cast<uint8_t>(*++it));
            } else {
                Key(static_cast<uint8_t>(*it));
            }
        }
    }

    std::deque<BiosKey> keys;
    // Keys typed while the program is busy: each appears at a key test (not a key wait),
    // once the program has waited for `typed_ahead_after` keys.
    std::deque<BiosKey> typed_ahead;
    std::size_t typed_ahead_after = 0;
    // Thrown at a wait with no key left: by default the run just stops; StopRun{0, true} is a
    // frontend's quit request, StopRun{3} a key script used up.
    platform::StopRun at_end{};
    // Called at every wait, before a key is typed or the run ends.
    std::function<void()> on_wait;

    std::vector<Tone> tones;
    std::vector<Screen> screens;  // one per wait
    std::string pixels_at_key;    // the graphics pixels as they were when the last key was typed

    // The graphics pixels of the screen now.
    static std::string Pixels() {
        const uint8_t* p = platform::GraphicsPixels();
        return std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(platform::GraphicsWidth()) * platform::GraphicsHeight());
    }

  private:
    void Wait() {
        Screen shot;
        std::memcpy(shot.data(), platform::ScreenMemory(), shot.size());
        screens.push_back(shot);
        if (on_wait) on_wait();
        if (keys.empty()) throw at_end;
        if (platform::GraphicsActive()) pixels_at_key = Pixels();
        platform::PushKey(keys.front().character, keys.front().scan);
        keys.pop_front();
    }

    Pace pace_;
    int idle_tests_ = 0;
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

    ScriptedFrontend fe;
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
