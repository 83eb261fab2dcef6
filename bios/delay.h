// The delay that every sound and pause of the program waits through.
#pragma once

#include <cstdint>

namespace bios {

// Sets the delay factor once at start. The emulated machine's delay lets exactly the
// requested machine time pass, so the factor is 1.
void CalibrateDelay();
double DelayFactor();

// Waits about ms milliseconds: ms times the delay factor, rounded, as a 16-bit count.
void CalibratedDelay(uint16_t ms);

}  // namespace bios
