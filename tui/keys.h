// The keys the program reads, as the BIOS keyboard buffer delivers them through ReadKey: an
// ordinary key as its character, an extended key as 0 followed by its scan code. Every dialog
// and the work screen name their keys from here.
#pragma once

#include <cstdint>

namespace tui {

// An ordinary key c as {c, 0}, an extended key as {0, scan code}.
struct KeyCode {
    uint8_t first = 0;
    uint8_t second = 0;
    bool extended() const { return first == 0; }
    friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// Ordinary keys: the character in KeyCode::first.
inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEsc = 27;

// Extended keys: the scan code in KeyCode::second.
inline constexpr uint8_t kScanShiftTab = 15;
inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanF10 = 68;
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPgUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPgDn = 81;
inline constexpr uint8_t kScanIns = 82;
inline constexpr uint8_t kScanDel = 83;
inline constexpr uint8_t kScanAltF1 = 104;
inline constexpr uint8_t kScanAltF9 = 112;
inline constexpr uint8_t kScanAltF10 = 113;

}  // namespace tui
