#pragma once
// The program the launcher runs on the emulated PC, once the machine and its frontend are
// set up. Returns the program's exit code; a frontend may end it early with platform::StopRun.

// What the launcher's options choose for the program itself.
struct ProgramChoices {
    bool swissEphemeris = false;  // the charts from the Swiss Ephemeris instead of ORX's own series
};

int RunProgram(const ProgramChoices& choices);
