#include "frontend/keyscript.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "util/cp437.h"

namespace frontend {

namespace {

// Keys without a character: BIOS code (0 or a control character) and scan code.
struct NamedKey {
    std::string_view name;
    uint8_t character, scan;
};
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 13, 28}, {"Esc", 27, 1},  {"Tab", 9, 15},  {"S-Tab", 0, 15}, {"BS", 8, 14},
    {"Up", 0, 72},     {"Down", 0, 80}, {"Left", 0, 75}, {"Right", 0, 77}, {"Home", 0, 71},
    {"End", 0, 79},    {"PgUp", 0, 73}, {"PgDn", 0, 81}, {"Ins", 0, 82},   {"Del", 0, 83},
};
constexpr uint8_t kScanF1 = 59;
constexpr uint8_t kScanAltF1 = 104;

// Scan codes of the US keyboard for the printable ASCII characters, from ' ' to '~',
// shifted and unshifted characters of one key sharing its code.
constexpr std::array<uint8_t, 95> kAsciiScan = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  //  !"#$%&'()*+,-./
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10,                          // 0-9
    39, 39, 51, 13, 52, 53, 3,                                       // :;<=>?@
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,              // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,              // N-Z
    26, 43, 27, 7,  12, 41,                                          // [\]^_`
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,              // a-m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,              // n-z
    26, 43, 27, 41,                                                  // {|}~
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<std::string_view> SplitBlanks(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

bool IsSnapNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

ScriptEvent Key(uint8_t character, uint8_t scan) {
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::kKey;
    e.character = character;
    e.scan = scan;
    return e;
}

// "<F7>" gives 7; anything else 0.
int FunctionKeyNumber(std::string_view name) {
    if (name.size() < 2 || (name[0] != 'F' && name[0] != 'f')) return 0;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9' || n > 10) return 0;
        n = n * 10 + (c - '0');
    }
    if (name[1] == '0') return 0;
    return n >= 1 && n <= 10 ? n : 0;
}

// The event a token's text (between "<" and ">") stands for, or a message.
std::optional<ScriptEvent> ParseToken(std::string_view body, std::string& message) {
    std::string shown = "<";
    shown.append(body);
    shown += '>';
    for (const NamedKey& k : kNamedKeys)
        if (EqualsIgnoringCase(body, k.name)) return Key(k.character, k.scan);
    if (int n = FunctionKeyNumber(body)) return Key(0, static_cast<uint8_t>(kScanF1 + n - 1));
    if (body.size() > 2 && EqualsIgnoringCase(body.substr(0, 2), "A-")) {
        if (int n = FunctionKeyNumber(body.substr(2)))
            return Key(0, static_cast<uint8_t>(kScanAltF1 + n - 1));
    }
    ScriptEvent e;
    if (EqualsIgnoringCase(body, "PrtSc")) {
        e.kind = ScriptEvent::Kind::kPrintScreen;
        return e;
    }
    if (EqualsIgnoringCase(body, "burst")) {
        e.kind = ScriptEvent::Kind::kBurstBegin;
        return e;
    }
    if (EqualsIgnoringCase(body, "/burst")) {
        e.kind = ScriptEvent::Kind::kBurstEnd;
        return e;
    }

    const std::vector<std::string_view> words = SplitBlanks(body);
    if (body.empty() || words.empty()) {
        message = "empty token " + shown;
        return std::nullopt;
    }
    if (EqualsIgnoringCase(words[0], "snap")) {
        if (words.size() != 2 || body.front() == ' ') {
            message = "expected <snap NAME>, found " + shown;
            return std::nullopt;
        }
        const std::string_view name = words[1];
        bool good = name.size() <= kMaxSnapName;
        for (char c : name) good = good && IsSnapNameChar(c);
        if (!good) {
            message = "snapshot name \"" + std::string(name) + "\" must be 1 to " +
                      std::to_string(kMaxSnapName) + " letters, digits, '-' or '_'";
            return std::nullopt;
        }
        e.kind = ScriptEvent::Kind::kSnap;
        e.name = std::string(name);
        return e;
    }
    if (EqualsIgnoringCase(words[0], "wait")) {
        if (words.size() != 2 || body.front() == ' ') {
            message = "expected <wait MS>, found " + shown;
            return std::nullopt;
        }
        uint64_t ms = 0;
        bool good = true;
        for (char c : words[1]) {
            good = good && c >= '0' && c <= '9' && ms <= kMaxWaitMs;
            if (good) ms = ms * 10 + static_cast<uint64_t>(c - '0');
        }
        if (!good || ms > kMaxWaitMs) {
            message = "milliseconds in " + shown + " must be a whole number from 0 to " +
                      std::to_string(kMaxWaitMs);
            return std::nullopt;
        }
        e.kind = ScriptEvent::Kind::kWait;
        e.ms = static_cast<uint32_t>(ms);
        return e;
    }
    message = "unknown token " + shown;
    return std::nullopt;
}

std::string CodePointName(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

}  // namespace

uint8_t ScanCodeFor(uint8_t cp437) {
    if (cp437 >= 32 && cp437 <= 126) return kAsciiScan[cp437 - 32];
    switch (cp437) {
        case 8:
            return 14;  // Backspace
        case 9:
            return 15;  // Tab
        case 13:
            return 28;  // Enter
        case 27:
            return 1;  // Esc
        // German letters on the keys a German keyboard has them on.
        case 0x81:
        case 0x9A:
            return 26;  // ü Ü
        case 0x94:
        case 0x99:
            return 39;  // ö Ö
        case 0x84:
        case 0x8E:
            return 40;  // ä Ä
        case 0xE1:
            return 12;  // ß
        default:
            return 0;
    }
}

std::optional<std::vector<ScriptEvent>> ParseKeyScript(std::string_view s, ScriptError& error) {
    std::vector<ScriptEvent> events;
    int line = 1, column = 1;
    bool in_burst = false;
    int burst_line = 0, burst_column = 0;
    const auto fail = [&](int l, int c, std::string message) {
        error = {l, c, std::move(message)};
        return std::nullopt;
    };

    std::size_t pos = 0;
    if (s.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte-order mark some editors write
    while (pos < s.size()) {
        const std::size_t start = pos;
        const char32_t cp = util::DecodeUtf8(s, pos);
        if (cp == '\n') {
            ++line, column = 1;
            continue;
        }
        if (cp == '\r') {
            if (pos < s.size() && s[pos] == '\n') ++pos;
            ++line, column = 1;
            continue;
        }
        const int at = column++;
        if (cp == 0xFFFD && s.substr(start, 3) != "\xEF\xBF\xBD") return fail(line, at, "malformed UTF-8");

        if (cp == '<') {
            if (pos < s.size() && s[pos] == '<') {
                ++pos, ++column;
                events.push_back(Key('<', ScanCodeFor('<')));
                continue;
            }
            const std::size_t end = s.find_first_of("<>\r\n", pos);
            if (end == std::string_view::npos || s[end] != '>')
                return fail(line, at, "'<' without '>' on the same line (type \"<<\" for a '<')");
            const std::string_view body = s.substr(pos, end - pos);
            std::string message;
            std::optional<ScriptEvent> event = ParseToken(body, message);
            if (!event) return fail(line, at, message);
            switch (event->kind) {
                case ScriptEvent::Kind::kBurstBegin:
                    if (in_burst) return fail(line, at, "<burst> inside a burst (bursts do not nest)");
                    in_burst = true, burst_line = line, burst_column = at;
                    break;
                case ScriptEvent::Kind::kBurstEnd:
                    if (!in_burst) return fail(line, at, "</burst> without <burst>");
                    in_burst = false;
                    break;
                case ScriptEvent::Kind::kKey:
                    break;
                default:
                    if (in_burst)
                        return fail(
                            line, at,
                            "only keys can be typed ahead in a burst, not <" + std::string(body) + ">");
            }
            events.push_back(std::move(*event));
            for (std::size_t p = pos; p < end;) {
                util::DecodeUtf8(s, p);
                ++column;
            }
            pos = end + 1;
            ++column;
            continue;
        }

        if ((cp < 0x20 && cp != '\t') || cp == 0x7F)
            return fail(line, at, "control character " + CodePointName(cp) + " (use a token such as <Esc>)");
        const std::optional<uint8_t> code = util::UnicodeToCp437(cp);
        if (!code) {
            std::string shown;
            util::AppendUtf8(shown, cp);
            return fail(line, at,
                        "character " + CodePointName(cp) + " \"" + shown + "\" has no code page 437 code");
        }
        events.push_back(Key(*code, ScanCodeFor(*code)));
    }
    if (in_burst) return fail(burst_line, burst_column, "<burst> is not closed by </burst>");
    return events;
}

}  // namespace frontend
