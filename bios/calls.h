// The BIOS and DOS services the program calls directly: printer status, keyboard repeat, blink
// bit, and the computer clock as a Julian day.
#pragma once

#include <cstdint>

namespace bios {

// Port 1 = LPT1, 2 = LPT2. Ready means selected without time-out, I/O error or paper-out;
// a printer that is merely busy counts as ready.
bool PrinterReady(uint8_t port);

// Rate code 0 (fastest, 30/s) .. 31, delay code 0..3 (quarter seconds less one).
void SetTypematic(uint8_t rate, uint8_t delay);

// Attribute bit 7 selects blinking rather than a bright background.
void EnableBlink();

// The Julian day of the computer clock's date and time (local clock time, no zone applied;
// hundredths of a second ignored).
double ClockJulianDay();

}  // namespace bios
