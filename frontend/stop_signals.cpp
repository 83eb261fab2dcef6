#include "frontend/stop_signals.h"

#include <csignal>

namespace frontend {

namespace {

volatile std::sig_atomic_t g_requested = 0;

void OnStopSignal(int signal) {
    if (g_requested) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    g_requested = 1;
}

struct sigaction g_old_int, g_old_term;

}  // namespace

StopSignals::StopSignals() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocking call returns, and the run goes on to a poll point
    sigaction(SIGINT, &action, &g_old_int);
    sigaction(SIGTERM, &action, &g_old_term);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &g_old_int, nullptr);
    sigaction(SIGTERM, &g_old_term, nullptr);
    g_requested = 0;
}

bool StopSignals::Requested() {
    return g_requested != 0;
}

void StopSignals::Clear() {
    g_requested = 0;
}

}  // namespace frontend
