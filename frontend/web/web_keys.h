#pragma once
// The browser's keys on the PC's keyboard: a key event names the key's position (its `code`,
// such as "KeyA" or "ArrowUp") and what it types (its `key`, such as "ä"). The position picks
// the row of the PC keyboard table; keys that type text deliver their character, whatever the
// keyboard layout, with the scan code of that position.
#include <cstdint>
#include <string_view>

#include "platform/pc_keyboard.h"

namespace frontend {

struct WebModifiers {
    bool shift = false, ctrl = false, alt = false;
    bool alt_gr = false;   // AltGraph: selects characters on European layouts
    bool num_lock = true;  // the browser's NumLock state
};

struct WebKeyDown {
    enum class Kind {
        kKey,          // the BIOS buffer receives `key`
        kPrintScreen,  // raises the print-screen interrupt (F12 and the print-screen key)
        kNothing,      // the PC delivers nothing: a modifier, an unknown key, a combination the BIOS ignores
    };
    Kind kind = Kind::kNothing;
    platform::BiosKey key;
};

// What the key event (code, key text in UTF-8, modifiers) means to the PC.
WebKeyDown TranslateWebKey(std::string_view code, std::string_view key, const WebModifiers& mods);

}  // namespace frontend
