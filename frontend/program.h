#pragma once
// The program the launcher runs on the emulated PC, once the machine and its frontend are
// set up. Returns the program's exit code; a frontend may end it early with platform::StopRun.

int RunProgram();
