#pragma once
// The window's keys on the PC's keyboard: which key position each host key is; what the
// BIOS delivers for the keys that type no text (Enter, the cursor block, the function
// keys, ...) comes from the PC keyboard table. Keys that type text deliver
// their characters through the window's text input, whatever the keyboard layout, with
// the scan code of the key that typed them.
#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/pc_keyboard.h"

namespace frontend {

struct KeyDown {
    enum class Kind {
        kText,         // the key's characters arrive as text input
        kKey,          // the BIOS buffer receives `key`
        kPrintScreen,  // raises the print-screen interrupt
        kModifier,     // Shift, Ctrl, Alt and the lock keys: they change the shift state only
        kNothing,      // the PC delivers nothing for this key (a combination the BIOS ignores)
    };
    Kind kind = Kind::kText;
    platform::BiosKey key;
};

// What pressing `key` with the modifier state `mods` (SDL_Keymod bits) means to the PC.
KeyDown TranslateKeyDown(SDL_Scancode key, uint16_t mods);

// The PC scan code of the key at this position; 0 for keys the PC keyboard does not have.
uint8_t PcScanCode(SDL_Scancode key);

// A typed character as the PC delivers it: its CP437 code with the scan code of the key
// that typed it; nothing for characters CP437 lacks and for control characters.
std::optional<platform::BiosKey> TranslateText(char32_t code_point, uint8_t scan);

}  // namespace frontend
