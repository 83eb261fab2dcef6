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

struct sigaction g_old_int, g_old_term, g_old_hup;
bool g_hang_up = false;

}  // namespace

StopSignals::StopSignals(bool hang_up) {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart
    sigaction(SIGINT, &action, &g_old_int);
    sigaction(SIGTERM, &action, &g_old_term);
    g_hang_up = hang_up;
    if (hang_up) sigaction(SIGHUP, &action, &g_old_hup);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &g_old_int, nullptr);
    sigaction(SIGTERM, &g_old_term, nullptr);
    if (g_hang_up) sigaction(SIGHUP, &g_old_hup, nullptr);
    g_hang_up = false;
    g_requested = 0;
}

bool StopSignals::Requested() {
    return g_requested != 0;
}

void StopSignals::Clear() {
    g_requested = 0;
}

}  // namespace frontend
