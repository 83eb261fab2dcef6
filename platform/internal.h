#pragma once
// Links between the parts of the emulated PC; not for the program.
#include "platform/pc.h"

namespace platform::internal {

// Hands control to the frontend and runs a pending print-screen handler (poll points).
void ServicePoll(PollKind kind, uint32_t ms);

// Graphics adapter state, reset by InitMachine.
void ResetGraphics(Adapter adapter);

}  // namespace platform::internal
