/*
 * Turns the UTF-8 text of a key script into a list of events, or into one error with its line and
 * column. ParseKeyScript walks the text by code point: a plain character becomes a key through
 * code page 437, while a token in angle brackets is checked for printable text, parsed, and then
 * tested against the burst rules. Named keys are looked up in the PC keyboard table. The first
 * error ends the parse, and the events gathered so far are dropped.
 */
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
    // The casts matter: bytes of UTF-8 text can be negative as plain char, and tolower is
    // undefined for those.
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
    // Table keys of another role count as not found, so a character key's name in brackets is no
    // named key.
    const auto control_key = [](std::string_view name) {
        const platform::PcKey* key = platform::FindPcKeyByName(name);
        return key && key->role == platform::KeyRole::kControl ? key : nullptr;
    };
    // Once the prefix matches, the answer is final: any shifted key but Tab yields nothing and
    // ParseToken goes on to its other forms.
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
    // Key names are tried first, so a name in the keyboard table would win over the words below.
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
    // A body of blanks alone may leave no words, and words[0] below needs one.
    if (body.empty() || words.empty()) {
        message = "leere Angabe " + shown;
        return std::nullopt;
    }
    if (EqualsIgnoringCase(words[0], "snap")) {
        // The leading blank has its own test because splitting at runs of blanks may hide it: "<
        // snap a>" is refused.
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
            // A digit is added only while ms is within the limit, so ms never exceeds ten times
            // the limit plus 9 and a long number cannot wrap round. "125" goes 1, 12, 125; leading
            // zeros do no harm.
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
    // Room enough: "U+", at most 8 hex digits and the final zero take 11 bytes.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

// A token's text s[pos, end) is shown in messages: only well-formed, printable characters.
// The first bad one with its message, counting columns from `column`.
std::optional<ScriptError> CheckTokenText(std::string_view s, std::size_t pos, std::size_t end, int line,
                                          int column) {
    // DecodeUtf8 moves p on by a whole character, so column counts characters and not bytes.
    for (std::size_t p = pos; p < end; ++column) {
        const std::size_t from = p;
        const char32_t c = util::DecodeUtf8(s, p);
        // The decoder's 0xFFFD can mean bad bytes or a U+FFFD really written in the text; only the
        // latter has these three bytes.
        if (c == 0xFFFD && s.substr(from, 3) != "\xEF\xBF\xBD")
            return ScriptError{line, column, "fehlerhaftes UTF-8"};
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return ScriptError{line, column, "Steuerzeichen " + CodePointName(c) + " in einer Angabe <...>"};
    }
    return std::nullopt;
}

// An open <burst> and where it began: a burst holds only keys and does not nest.
struct Burst {
    bool open = false;
    // Kept for the message about a burst still open at the end of the text.
    int line = 0, column = 0;
};

// Opens or closes the burst with the event at line and column `at`; false with the message
// when the event breaks the burst's rules.
bool TrackBurst(const ScriptEvent& event, std::string_view body, int line, int at, Burst& burst,
                std::string& message) {
    switch (event.kind) {
        case ScriptEvent::Kind::kBurstBegin:
            if (burst.open) {
                message = "<burst> nach <burst> ohne </burst> dazwischen (nicht schachtelbar)";
                return false;
            }
            burst = {true, line, at};
            return true;
        case ScriptEvent::Kind::kBurstEnd:
            if (!burst.open) {
                message = "</burst> ohne <burst>";
                return false;
            }
            burst.open = false;
            return true;
        case ScriptEvent::Kind::kKey:
            return true;
        default:
            // Snapshots, pauses and print-screen land here: fine outside a burst, refused inside.
            if (!burst.open) return true;
            message = "zwischen <burst> und </burst> nur Tasten, nicht <" + std::string(body) + ">";
            return false;
    }
}

// The key that types a character outside "<...>", or the message why none does.
std::optional<ScriptEvent> CharacterKey(char32_t cp, std::string& message) {
    if ((cp < 0x20 && cp != '\t') || cp == 0x7F) {
        message = "Steuerzeichen " + CodePointName(cp) + " (dafür Angaben wie <Esc>)";
        return std::nullopt;
    }
    const std::optional<uint8_t> code = util::UnicodeToCp437(cp);
    if (!code) {
        std::string shown;
        util::AppendUtf8(shown, cp);
        message = "Zeichen " + CodePointName(cp) + " \"" + shown + "\" fehlt in Codepage 437";
        return std::nullopt;
    }
    return Key(*code, platform::ScanCodeForCharacter(*code));
}

}  // namespace

uint8_t ScanCodeFor(uint8_t cp437) {
    return platform::ScanCodeForCharacter(cp437);
}

// An empty text gives an empty list, not a failure. The error is written only when the result is
// nullopt.
std::optional<std::vector<ScriptEvent>> ParseKeyScript(std::string_view s, ScriptError& error) {
    std::vector<ScriptEvent> events;
    int line = 1, column = 1;
    Burst burst;
    const auto fail = [&](int l, int c, std::string message) {
        error = {l, c, std::move(message)};
        return std::nullopt;
    };

    std::size_t pos = 0;
    // The column stays 1, so the mark does not shift the positions in messages.
    if (s.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // a byte-order mark some editors write
    while (pos < s.size()) {
        const std::size_t start = pos;
        const char32_t cp = util::DecodeUtf8(s, pos);
        if (cp == '\n') {
            ++line, column = 1;
            continue;
        }
        // A carriage return with a newline behind it counts as one line end. Line ends type
        // nothing; Enter needs its token.
        if (cp == '\r') {
            if (pos < s.size() && s[pos] == '\n') ++pos;
            ++line, column = 1;
            continue;
        }
        // From here column is already that of the next character, which CheckTokenText takes as
        // its start.
        const int at = column++;
        if (cp == 0xFFFD && s.substr(start, 3) != "\xEF\xBF\xBD") return fail(line, at, "fehlerhaftes UTF-8");

        std::string message;
        if (cp != '<') {
            std::optional<ScriptEvent> key = CharacterKey(cp, message);
            if (!key) return fail(line, at, message);
            events.push_back(std::move(*key));
            continue;
        }
        // Tested before the search for '>', so "<<Esc>" types '<', 'E', 's', 'c' and '>' and not
        // the Esc key.
        if (pos < s.size() && s[pos] == '<') {
            ++pos, ++column;
            events.push_back(Key('<', ScanCodeFor('<')));
            continue;
        }
        // Stopping at a second '<' or a line end as well keeps an unclosed token from swallowing
        // later text: "<F1<F2>" fails at its first '<'.
        const std::size_t end = s.find_first_of("<>\r\n", pos);
        if (end == std::string_view::npos || s[end] != '>')
            return fail(line, at, "'<' ohne '>' in derselben Zeile (\"<<\" tippt ein '<')");
        // Has to come before ParseToken, whose messages quote the token's text.
        if (std::optional<ScriptError> bad = CheckTokenText(s, pos, end, line, column)) {
            error = std::move(*bad);
            return std::nullopt;
        }
        const std::string_view body = s.substr(pos, end - pos);
        std::optional<ScriptEvent> event = ParseToken(body, message);
        // TrackBurst runs only when there is an event to look at; whichever of the two refuses has
        // filled in message.
        if (!event || !TrackBurst(*event, body, line, at, burst, message)) return fail(line, at, message);
        events.push_back(std::move(*event));
        // Brings column up to the characters of the body. For "<F1>" at column 1 it stands at 2
        // here, goes to 4, and the '>' below makes it 5.
        for (std::size_t p = pos; p < end;) {
            util::DecodeUtf8(s, p);
            ++column;
        }
        pos = end + 1;
        ++column;
    }
    // Reported where the burst began, since the end of the text would not show which one is open.
    if (burst.open) return fail(burst.line, burst.column, "<burst> ohne abschließendes </burst>");
    return events;
}

}  // namespace frontend
