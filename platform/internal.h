#pragma once
// Links between the parts of the emulated PC; not for the program.
#include "platform/host.h"

namespace platform::internal {

// Hands control to the frontend and runs a pending print-screen handler (poll points).
void ServicePoll(PollKind kind, uint32_t ms);

// The frontend set by SetFrontend, or nullptr.
Frontend* CurrentFrontend();

// Graphics adapter state, reset by InitMachine.
void ResetGraphics(Adapter adapter);

// The other parts of the machine, reset by InitMachine in this order (printers before the new
// options take effect, the rest after).
void ResetPrinters();               // closes open ports (waits for their commands)
void ResetText(bool mono);          // blank screen in text mode 3 or 7, full-screen area, blinking on
void ResetKeyboard();               // empty buffer, no pending scan code, default repeat rate
void ResetHeap(std::size_t bytes);  // one free block of the whole arena

}  // namespace platform::internal
