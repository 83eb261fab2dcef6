#include "frontend/keyscript.h"

#include <cctype>
#include <cstdio>

#include "platform/pc_keyboard.h"
#include "util/cp437.h"
#include "util/text.h"

namespace frontend {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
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

// The keys that type no character, named as the PC keyboard table names them (<Enter>,
// <F1>, <Home>), and the two combinations the program uses: <S-Tab> and Alt with a
// function key (<A-F1>).
std::optional<platform::BiosKey> NamedKey(std::string_view body) {
    const auto control_key = [](std::string_view name) {
        const platform::PcKey* key = platform::FindPcKeyByName(name);
        return key && key->role == platform::KeyRole::kControl ? key : nullptr;
    };
    if (body.size() > 2 && EqualsIgnoringCase(body.substr(0, 2), "S-")) {
        const platform::PcKey* key = control_key(body.substr(2));
        if (key && key->name == "Tab") return key->shift;
        return std::nullopt;
    }
    if (body.size() > 2 && EqualsIgnoringCase(body.substr(0, 2), "A-")) {
        const platform::PcKey* key = control_key(body.substr(2));
        if (key && key->name.front() == 'F') return key->alt;
        return std::nullopt;
    }
    if (const platform::PcKey* key = control_key(body)) return key->plain;
    return std::nullopt;
}

// The event a token's text (between "<" and ">") stands for, or a message.
std::optional<ScriptEvent> ParseToken(std::string_view body, std::string& message) {
    std::string shown = "<";
    shown.append(body);
    shown += '>';
    if (const std::optional<platform::BiosKey> key = NamedKey(body)) return Key(key->character, key->scan);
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

    const std::vector<std::string_view> words = util::SplitAtBlanks(body, util::Blanks::kRunsSeparate);
    if (body.empty() || words.empty()) {
        message = "leere Angabe " + shown;
        return std::nullopt;
    }
    if (EqualsIgnoringCase(words[0], "snap")) {
        if (words.size() != 2 || body.front() == ' ') {
            message = "<snap NAME> erwartet, nicht " + shown;
            return std::nullopt;
        }
        const std::string_view name = words[1];
        bool good = name.size() <= kMaxSnapName;
        for (char c : name) good = good && IsSnapNameChar(c);
        if (!good) {
            message = "Name des Schnappschusses \"" + std::string(name) + "\": 1 bis " +
                      std::to_string(kMaxSnapName) + " Buchstaben, Ziffern, '-' oder '_' erwartet";
            return std::nullopt;
        }
        e.kind = ScriptEvent::Kind::kSnap;
        e.name = std::string(name);
        return e;
    }
    if (EqualsIgnoringCase(words[0], "wait")) {
        if (words.size() != 2 || body.front() == ' ') {
            message = "<wait MS> erwartet, nicht " + shown;
            return std::nullopt;
        }
        uint64_t ms = 0;
        bool good = true;
        for (char c : words[1]) {
            good = good && c >= '0' && c <= '9' && ms <= kMaxWaitMs;
            if (good) ms = ms * 10 + static_cast<uint64_t>(c - '0');
        }
        if (!good || ms > kMaxWaitMs) {
            message = "Millisekunden in " + shown + ": ganze Zahl von 0 bis " + std::to_string(kMaxWaitMs) +
                      " erwartet";
            return std::nullopt;
        }
        e.kind = ScriptEvent::Kind::kWait;
        e.ms = static_cast<uint32_t>(ms);
        return e;
    }
    message = "unbekannte Angabe " + shown;
    return std::nullopt;
}

std::string CodePointName(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

}  // namespace

uint8_t ScanCodeFor(uint8_t cp437) {
    return platform::ScanCodeForCharacter(cp437);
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
        if (cp == 0xFFFD && s.substr(start, 3) != "\xEF\xBF\xBD") return fail(line, at, "fehlerhaftes UTF-8");

        if (cp == '<') {
            if (pos < s.size() && s[pos] == '<') {
                ++pos, ++column;
                events.push_back(Key('<', ScanCodeFor('<')));
                continue;
            }
            const std::size_t end = s.find_first_of("<>\r\n", pos);
            if (end == std::string_view::npos || s[end] != '>')
                return fail(line, at, "'<' ohne '>' in derselben Zeile (\"<<\" tippt ein '<')");
            const std::string_view body = s.substr(pos, end - pos);
            // A token's text is shown in messages: only well-formed, printable characters.
            int body_column = column;
            for (std::size_t p = pos; p < end; ++body_column) {
                const std::size_t from = p;
                const char32_t c = util::DecodeUtf8(s, p);
                if (c == 0xFFFD && s.substr(from, 3) != "\xEF\xBF\xBD")
                    return fail(line, body_column, "fehlerhaftes UTF-8");
                if ((c < 0x20 && c != '\t') || c == 0x7F)
                    return fail(line, body_column,
                                "Steuerzeichen " + CodePointName(c) + " in einer Angabe <...>");
            }
            std::string message;
            std::optional<ScriptEvent> event = ParseToken(body, message);
            if (!event) return fail(line, at, message);
            switch (event->kind) {
                case ScriptEvent::Kind::kBurstBegin:
                    if (in_burst)
                        return fail(line, at,
                                    "<burst> nach <burst> ohne </burst> dazwischen (nicht schachtelbar)");
                    in_burst = true, burst_line = line, burst_column = at;
                    break;
                case ScriptEvent::Kind::kBurstEnd:
                    if (!in_burst) return fail(line, at, "</burst> ohne <burst>");
                    in_burst = false;
                    break;
                case ScriptEvent::Kind::kKey:
                    break;
                default:
                    if (in_burst)
                        return fail(
                            line, at,
                            "zwischen <burst> und </burst> nur Tasten, nicht <" + std::string(body) + ">");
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
            return fail(line, at, "Steuerzeichen " + CodePointName(cp) + " (dafür Angaben wie <Esc>)");
        const std::optional<uint8_t> code = util::UnicodeToCp437(cp);
        if (!code) {
            std::string shown;
            util::AppendUtf8(shown, cp);
            return fail(line, at,
                        "Zeichen " + CodePointName(cp) + " \"" + shown + "\" fehlt in Codepage 437");
        }
        events.push_back(Key(*code, ScanCodeFor(*code)));
    }
    if (in_burst) return fail(burst_line, burst_column, "<burst> ohne abschließendes </burst>");
    return events;
}

}  // namespace frontend
