#include "engine/chart.h"
#include "frontend/program.h"
#include "shell/shell.h"

int RunProgram(const ProgramChoices& choices) {
    // The one engine state of the program's charts: set before the program computes any.
    engine::ProgramEngineState().ephemeris =
        choices.swissEphemeris ? engine::Ephemeris::kSwiss : engine::Ephemeris::kOrx;
    return shell::ProgramEntry();
}
