#pragma once
// Key scripts: UTF-8 text typed key by key, with tokens in angle brackets for the keys
// that have no character (<Enter>, <F1>, <A-F3>, ...), the print-screen key, snapshots
// (<snap NAME>), pauses (<wait MS>) and keys typed ahead together (<burst> ... </burst>).
// Line breaks are ignored; "<<" types "<".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

struct ScriptEvent {
    enum class Kind { kKey, kPrintScreen, kSnap, kWait, kBurstBegin, kBurstEnd };
    Kind kind = Kind::kKey;
    uint8_t character = 0;  // kKey: the BIOS key code (character, scan code); 0 for extended keys
    uint8_t scan = 0;
    std::string name;  // kSnap
    uint32_t ms = 0;   // kWait

    bool operator==(const ScriptEvent&) const = default;
};

struct ScriptError {
    int line = 0, column = 0;  // 1-based, columns counted in characters
    std::string message;
};

// Parses a whole script; on the first fault returns nothing and describes it in error.
std::optional<std::vector<ScriptEvent>> ParseKeyScript(std::string_view utf8, ScriptError& error);

// The scan code a US keyboard sends with a character (by the key's position; 0 when no
// single key makes it, as for characters typed with Alt and the keypad).
uint8_t ScanCodeFor(uint8_t cp437);

// Longest snapshot name and longest pause a script may ask for.
inline constexpr std::size_t kMaxSnapName = 64;
inline constexpr uint32_t kMaxWaitMs = 86'400'000;  // one day

}  // namespace frontend
