#pragma once
// The one table from the window's keys to the PC's keyboard: which key position (set 1
// scan code) each host key is, and what the PC's BIOS delivers for the keys that type no
// text (Enter, the cursor block, the function keys, ...). Keys that type text deliver
// their characters through the window's text input, whatever the keyboard layout, with
// the scan code of the key that typed them.
#include <SDL.h>

#include <cstdint>
#include <optional>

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

}  // namespace frontend
