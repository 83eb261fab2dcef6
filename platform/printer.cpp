// The printer ports LPT1 and LPT2 as byte devices. A port's bytes go to a file (appended
// to), to the standard input of a command started without a shell, or nowhere (offline).
//
// Status bytes: 90h (selected, not busy) when the port can take bytes; 08h (I/O error, not
// selected) for a printer that is switched off; 09h (also time-out) when the target cannot
// take bytes: the file cannot be opened for appending, the command is not found, or a write
// failed while the port was open.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/internal.h"

extern char** environ;

namespace platform {

namespace {

constexpr uint8_t kReady = 0x90;
constexpr uint8_t kSwitchedOff = 0x08;
constexpr uint8_t kUnusable = 0x09;

struct Port {
    int fd = -1;
    pid_t pid = -1;       // the command reading the bytes, when the target is one
    bool failed = false;  // a write failed since the port was opened
    bool raw = false;     // cooked, as DOS opens a device: a write ends at Ctrl-Z
};

constexpr uint16_t kCharacterDevice = 0x0080;
constexpr uint16_t kRawBit = 0x0020;
constexpr uint8_t kCtrlZ = 0x1A;

Port ports[2];

bool ValidPort(int port) {
    return port == 1 || port == 2;
}

PrinterTarget TargetOf(int port) {
    PrinterTarget target = Options().lpt[port - 1];
    if (target.kind == PrinterTarget::Kind::kFile && target.path.empty())
        target.path = port == 1 ? "LPT1.PRN" : "LPT2.PRN";
    if (target.kind == PrinterTarget::Kind::kFile && target.path[0] != '/')
        target.path = ProgramDirectory() + target.path;
    return target;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The lookup posix_spawnp does: a name with a slash as it is, otherwise each PATH directory.
bool CommandFound(const std::string& name) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) return IsExecutableFile(name);
    const char* env = std::getenv("PATH");
    const std::string path = env ? env : "/bin:/usr/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(':', start);
        const std::string_view dir =
            std::string_view(path).substr(start, end == std::string::npos ? end : end - start);
        std::string candidate(dir.empty() ? std::string_view(".")
                                          : dir);  // an empty entry is the working directory
        candidate += '/';
        candidate.append(name);
        if (IsExecutableFile(candidate)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// Whether bytes could be appended to path without creating the file just to find out.
bool CanAppend(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != ENOENT) return false;
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}

#ifdef __EMSCRIPTEN__
// A page starts no processes: a printer command never starts there, and the port reports it
// as any command that does not start.
bool StartCommand(const std::vector<std::string>&, Port&) {
    return false;
}
#else
bool StartCommand(const std::vector<std::string>& argv, Port& p) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[0]);
    if (err != 0) {
        ::close(pipe_fds[1]);
        return false;
    }
    p.fd = pipe_fds[1];
    p.pid = pid;
    return true;
}
#endif

// Writes all bytes; a command that stopped reading gives EPIPE instead of ending the program.
bool WriteAll(int fd, const uint8_t* bytes, std::size_t count) {
    sigset_t pipe_signal, old_mask, pending;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE);
    bool ok = true, broken_pipe = false;
    while (count > 0) {
        const ssize_t n = ::write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            broken_pipe = n < 0 && errno == EPIPE;
            ok = false;
            break;
        }
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    if (broken_pipe && !was_pending) {
        // Take away the SIGPIPE this write raised before the old mask lets it through.
        const timespec no_wait{};
        while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return ok;
}

}  // namespace

namespace internal {

void ResetPrinters() {
    ClosePrinter(1);
    ClosePrinter(2);
}

}  // namespace internal

uint8_t PrinterStatus(int port) {
    if (!ValidPort(port)) return kUnusable;
    const Port& p = ports[port - 1];
    if (p.fd >= 0) return p.failed ? kUnusable : kReady;
    const PrinterTarget target = TargetOf(port);
    switch (target.kind) {
        case PrinterTarget::Kind::kOffline:
            return kSwitchedOff;
        case PrinterTarget::Kind::kFile:
            return CanAppend(target.path) ? kReady : kUnusable;
        case PrinterTarget::Kind::kCommand:
            return !target.argv.empty() && CommandFound(target.argv[0]) ? kReady : kUnusable;
    }
    return kUnusable;
}

bool OpenPrinter(int port) {
    if (!ValidPort(port)) return false;
    Port& p = ports[port - 1];
    if (p.fd >= 0) return !p.failed;
    p = Port{};
    const PrinterTarget target = TargetOf(port);
    switch (target.kind) {
        case PrinterTarget::Kind::kOffline:
            return false;
        case PrinterTarget::Kind::kFile:
            do p.fd = ::open(target.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            while (p.fd < 0 && errno == EINTR);
            return p.fd >= 0;
        case PrinterTarget::Kind::kCommand:
            return !target.argv.empty() && StartCommand(target.argv, p);
    }
    return false;
}

bool WritePrinter(int port, const void* bytes, std::size_t count) {
    if (!ValidPort(port)) return false;
    Port& p = ports[port - 1];
    if (p.fd < 0 || p.failed) return false;
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (!p.raw) {
        // A cooked device takes the bytes before the first Ctrl-Z and drops the rest.
        const auto* end = std::find(data, data + count, kCtrlZ);
        count = static_cast<std::size_t>(end - data);
    }
    if (!WriteAll(p.fd, data, count)) p.failed = true;
    // Sending to the printer takes time in which the keyboard's interrupts are served.
    internal::ServicePoll(PollKind::kDelay, 0);
    return !p.failed;
}

bool GetPrinterDeviceInfo(int port, uint16_t& info) {
    if (!ValidPort(port) || ports[port - 1].fd < 0) return false;
    info = kCharacterDevice | (ports[port - 1].raw ? kRawBit : 0);
    return true;
}

bool SetPrinterDeviceInfo(int port, uint16_t info) {
    if (!ValidPort(port) || ports[port - 1].fd < 0) return false;
    ports[port - 1].raw = (info & kRawBit) != 0;
    return true;
}

bool ClosePrinter(int port) {
    if (!ValidPort(port)) return false;
    Port& p = ports[port - 1];
    if (p.fd < 0) return false;
    bool ok = !p.failed;
    if (::close(p.fd) != 0) ok = false;
    if (p.pid > 0) {
        int status = 0;
        pid_t r;
        do r = waitpid(p.pid, &status, 0);
        while (r < 0 && errno == EINTR);
        if (r != p.pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    p = Port{};
    return ok;
}

PrinterTargetProblem CheckPrinterTarget(const PrinterTarget& target) {
    switch (target.kind) {
        case PrinterTarget::Kind::kOffline:
            return PrinterTargetProblem::kNone;
        case PrinterTarget::Kind::kCommand:
            return !target.argv.empty() && CommandFound(target.argv[0])
                       ? PrinterTargetProblem::kNone
                       : PrinterTargetProblem::kCommandNotFound;
        case PrinterTarget::Kind::kFile:
            break;
    }
    if (target.path.empty()) return PrinterTargetProblem::kNone;  // the default in the program directory
    struct stat st;
    if (stat(target.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return PrinterTargetProblem::kIsDirectory;
    const std::size_t slash = target.path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : target.path.substr(0, slash);
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return PrinterTargetProblem::kNoDirectory;
    return PrinterTargetProblem::kNone;
}

}  // namespace platform
