#include "frontend/options.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace frontend {

namespace {

#ifndef ORX_VERSION
#define ORX_VERSION "unknown"
#endif

struct OptionInfo {
    std::string_view name;
    std::string_view value;  // empty for a flag
    std::string_view help;
};
constexpr OptionInfo kOptions[] = {
    {"--frontend", "headless|sdl|term",
     "how the PC is shown (sdl: a window, the default on a desktop; headless: runs a key script)"},
    {"--keys", "FILE", "key script to type (\"-\" reads it from standard input)"},
    {"--snap-dir", "DIR", "directory for <snap NAME> and end snapshots (default: current directory)"},
    {"--clock", "YYYY-MM-DDTHH:MM:SS", "local date and time at start (default: the host's clock)"},
    {"--lpt1", "TARGET", "LPT1: a file appended to, \"|command args\" (no shell) or \"offline\""},
    {"--lpt2", "TARGET", "LPT2: as --lpt1 (default for both: LPTn.PRN in the program directory)"},
    {"--adapter", "vga|ega|cga", "graphics adapter (default vga; cga has no usable graphics)"},
    {"--heap", "BYTES", "free heap of the emulated PC, 4096 to 16777216 (default 460800)"},
    {"--disk-free", "BYTES", "pretend this many free bytes on every disk"},
    {"--mono", "", "monochrome text adapter (video mode 7)"},
    {"--scale", "N", "window size N x (640 x 480), 1 to 8 (default 2 where the desktop has room)"},
    {"--fullscreen", "", "start the window full screen (F11 switches)"},
    {"--help", "", "show this list and exit"},
    {"--version", "", "show the version and exit"},
};

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// A fixed number of digits at text[pos..].
std::optional<int> Digits(std::string_view text, std::size_t pos, std::size_t count) {
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::optional<int64_t> ParseCount(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<platform::DateTime> ParseClock(std::string_view t) {
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':')
        return std::nullopt;
    const auto year = Digits(t, 0, 4), month = Digits(t, 5, 2), day = Digits(t, 8, 2);
    const auto hour = Digits(t, 11, 2), minute = Digits(t, 14, 2), second = Digits(t, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // The years a DOS clock can hold.
    if (*year < 1980 || *year > 2099 || *month < 1 || *month > 12) return std::nullopt;
    if (*day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    return platform::DateTime{*year, *month, *day, *hour, *minute, *second};
}

std::optional<platform::PrinterTarget> ParsePrinterTarget(std::string_view text, std::string& error) {
    platform::PrinterTarget target;
    if (text == "offline") {
        target.kind = platform::PrinterTarget::Kind::kOffline;
        return target;
    }
    if (!text.empty() && text[0] == '|') {
        target.kind = platform::PrinterTarget::Kind::kCommand;
        std::string word;
        for (char c : text.substr(1)) {
            if (c == ' ' || c == '\t') {
                if (!word.empty()) target.argv.push_back(std::move(word));
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) target.argv.push_back(std::move(word));
        if (target.argv.empty()) {
            error = "no command after '|'";
            return std::nullopt;
        }
        return target;
    }
    if (text.empty()) {
        error = "empty printer target";
        return std::nullopt;
    }
    // A path on the command line means what it means in the user's shell.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(text), ec);
    if (ec) {
        error = "cannot resolve path \"" + std::string(text) + "\": " + ec.message();
        return std::nullopt;
    }
    target.kind = platform::PrinterTarget::Kind::kFile;
    target.path = absolute.string();
    return target;
}

bool ParseOptions(const std::vector<std::string>& args, LaunchOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inline_value;
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inline_value = name.substr(eq + 1);
            name.resize(eq);
        }
        const OptionInfo* info = nullptr;
        for (const OptionInfo& opt : kOptions)
            if (opt.name == name) info = &opt;
        if (!info) {
            error = args[i].rfind("-", 0) == 0
                        ? "unknown option " + args[i]
                        : "unexpected argument \"" + args[i] + "\" (the program takes none)";
            return false;
        }
        std::string value;
        if (info->value.empty()) {
            if (inline_value) {
                error = name + " takes no value";
                return false;
            }
        } else if (inline_value) {
            value = *inline_value;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = name + " needs a value: " + name + " " + std::string(info->value);
            return false;
        }
        const auto bad = [&](const std::string& why) {
            error = "bad " + name + " \"" + value + "\": " + why;
            return false;
        };

        if (name == "--frontend") {
            if (value == "headless")
                o.frontend = FrontendKind::kHeadless;
            else if (value == "sdl")
                o.frontend = FrontendKind::kSdl;
            else if (value == "term")
                o.frontend = FrontendKind::kTerm;
            else
                return bad("expected headless, sdl or term");
            o.frontend_given = true;
        } else if (name == "--keys") {
            if (value.empty()) return bad("expected a file name or \"-\"");
            o.keys_path = value;
        } else if (name == "--snap-dir") {
            if (value.empty()) return bad("expected a directory");
            o.snap_dir = value;
        } else if (name == "--clock") {
            const auto clock = ParseClock(value);
            if (!clock) return bad("expected a real date and time YYYY-MM-DDTHH:MM:SS, years 1980 to 2099");
            o.machine.clock = clock;
        } else if (name == "--lpt1" || name == "--lpt2") {
            std::string why;
            const auto target = ParsePrinterTarget(value, why);
            if (!target) return bad(why);
            o.machine.lpt[name == "--lpt1" ? 0 : 1] = *target;
        } else if (name == "--adapter") {
            if (value == "vga")
                o.machine.adapter = platform::Adapter::kVga;
            else if (value == "ega")
                o.machine.adapter = platform::Adapter::kEga;
            else if (value == "cga")
                o.machine.adapter = platform::Adapter::kCga;
            else
                return bad("expected vga, ega or cga");
        } else if (name == "--heap") {
            const auto bytes = ParseCount(value);
            if (!bytes || *bytes < static_cast<int64_t>(kMinHeapBytes) ||
                *bytes > static_cast<int64_t>(kMaxHeapBytes))
                return bad("expected a number of bytes from " + std::to_string(kMinHeapBytes) + " to " +
                           std::to_string(kMaxHeapBytes));
            o.machine.heap_bytes = static_cast<std::size_t>(*bytes);
        } else if (name == "--disk-free") {
            const auto bytes = ParseCount(value);
            if (!bytes) return bad("expected a number of bytes, 0 or more");
            o.machine.disk_free = *bytes;
        } else if (name == "--mono") {
            o.machine.mono = true;
        } else if (name == "--scale") {
            const auto scale = ParseCount(value);
            if (!scale || *scale < 1 || *scale > kMaxWindowScale)
                return bad("expected a whole number from 1 to " + std::to_string(kMaxWindowScale));
            o.window_scale = static_cast<int>(*scale);
        } else if (name == "--fullscreen") {
            o.fullscreen = true;
        } else if (name == "--help") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        }
    }
    return true;
}

bool CheckPrinterTargets(const LaunchOptions& options, std::string& error) {
    using Problem = platform::PrinterTargetProblem;
    for (int port = 1; port <= 2; ++port) {
        const platform::PrinterTarget& target = options.machine.lpt[port - 1];
        const std::string option = "--lpt" + std::to_string(port);
        switch (platform::CheckPrinterTarget(target)) {
            case Problem::kNone:
                continue;
            case Problem::kNoDirectory:
                error = option + " " + target.path + ": das Verzeichnis dafür gibt es nicht";
                return false;
            case Problem::kIsDirectory:
                error = option + " " + target.path + " ist ein Verzeichnis, keine Datei";
                return false;
            case Problem::kCommandNotFound:
                error = option + ": Befehl " + (target.argv.empty() ? "" : target.argv[0]) +
                        " nicht gefunden (weder im PATH noch ausführbar)";
                return false;
        }
    }
    return true;
}

std::string HelpText() {
    std::string text =
        "Usage: orx [OPTION]...\n"
        "Runs ORX on an emulated PC. The options set up that PC; the program itself takes none.\n\n";
    std::size_t width = 0;
    for (const OptionInfo& opt : kOptions) width = std::max(width, opt.name.size() + 1 + opt.value.size());
    for (const OptionInfo& opt : kOptions) {
        std::string left = "  ";
        left.append(opt.name);
        if (!opt.value.empty()) left.append(" ").append(opt.value);
        left.resize(width + 4, ' ');
        text.append(left).append(opt.help).append("\n");
    }
    text +=
        "\nExit codes: the program's own (0 normal end, 1 start-up failure), 2 bad option or key script,\n"
        "3 key script used up while the program waits for a key, 4 a snapshot could not be written.\n";
    return text;
}

std::string VersionText() {
    return std::string("orx ") + ORX_VERSION + "\n";
}

}  // namespace frontend
