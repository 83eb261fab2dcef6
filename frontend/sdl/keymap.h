#pragma once
// The one table from the window's keys to the PC's keyboard: which key position (set 1
// scan code) each host key is, and what the PC's BIOS delivers for the keys that type no
// text (Enter, the cursor block, the function keys, ...). Keys that type text deliver
// their characters through the window's text input, whatever the keyboard layout, with
// the scan code of the key that typed them.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace frontend {

struct PcKey {
    uint8_t character = 0;  // 0 for an extended key
    uint8_t scan = 0;
    bool operator==(const PcKey&) const = default;
};

struct KeyDown {
    enum class Kind {
        kText,         // the key's characters arrive as text input
        kKey,          // the BIOS buffer receives `key`
        kPrintScreen,  // raises the print-screen interrupt
        kModifier,     // Shift, Ctrl, Alt and the lock keys: they change the shift state only
        kNothing,      // the PC delivers nothing for this key (a combination the BIOS ignores)
    };
    Kind kind = Kind::kText;
    PcKey key;
};

// What pressing `key` with the modifier state `mods` (SDL_Keymod bits) means to the PC.
KeyDown TranslateKeyDown(SDL_Scancode key, uint16_t mods);

// The PC scan code of the key at this position; 0 for keys the PC keyboard does not have.
uint8_t PcScanCode(SDL_Scancode key);

// A typed character as the PC delivers it: its CP437 code with the scan code of the key
// that typed it; nothing for characters CP437 lacks and for control characters.
std::optional<PcKey> TranslateText(char32_t code_point, uint8_t scan);

// Keyboard repeat as the BIOS programs it: rate code 0..31 (30 to 2 characters a second),
// delay code 0..3 (250 to 1000 ms before the first repeat).
double TypematicRepeatsPerSecond(uint8_t rate_code);
uint32_t TypematicPeriodMs(uint8_t rate_code);
uint32_t TypematicDelayMs(uint8_t delay_code);

// The key held down and its repeats, timed by the typematic setting like the keyboard
// controller times them. The host's own repeats are not used.
class KeyRepeat {
  public:
    static constexpr int64_t kNever = INT64_MAX;
    // A new key goes down: it alone repeats from now on (even a Shift key, which repeats nothing).
    void Press(SDL_Scancode key, int64_t now_ns, uint8_t delay_code);
    void Add(const PcKey& key) { keys_.push_back(key); }  // what one repeat delivers
    void Release(SDL_Scancode key);                       // releasing another key leaves the repeat running
    void Clear() { *this = {}; }
    SDL_Scancode key() const { return key_; }
    const std::vector<PcKey>& keys() const { return keys_; }
    int64_t NextNs() const { return keys_.empty() ? kNever : next_ns_; }
    // The repeats due by now at this rate code; schedules the next one. Repeats missed
    // while nobody looked come at most a buffer full at once.
    int Due(int64_t now_ns, uint8_t rate_code, int at_most);

  private:
    SDL_Scancode key_ = SDL_SCANCODE_UNKNOWN;
    std::vector<PcKey> keys_;
    int64_t next_ns_ = kNever;
};

}  // namespace frontend
