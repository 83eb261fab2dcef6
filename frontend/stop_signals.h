#pragma once
// SIGINT and SIGTERM (and for a terminal SIGHUP) ask a running program for an orderly end
// (the settings are saved, the exit code is 0) instead of killing the process: the handler
// only notes the request, and the frontend answers it at the program's next poll point. Every
// frontend keeps one object of this class while it shows the PC.

namespace frontend {

class StopSignals {
  public:
    // Installs the handlers for the object's lifetime; the ones found are put back after.
    // Without a blocking restart, so a wait in a system call returns at a signal.
    explicit StopSignals(bool hang_up = false);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // True once a signal came; a second signal before Clear ends the process the hard way.
    static bool Requested();
    static void Clear();
};

}  // namespace frontend
