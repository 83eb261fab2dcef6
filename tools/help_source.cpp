#include "tools/help_source.h"

#include <map>
#include <set>

#include "util/cp437.h"

namespace tools {

namespace {

struct Failure {
    long line;
    std::string message;
};

// The screen acts on these codes instead of showing their glyphs.
bool ScreenControl(uint8_t code) {
    return code == 7 || code == 8 || code == 10 || code == 13;
}

// The CP437 form of a UTF-8 text; a character without a CP437 code is refused, and so is
// every control character, except that text lines may show the glyphs of codes 1 to 31
// (arrows, for instance) that the screen does not act on.
std::string ToCp437(std::string_view utf8, long line, bool glyphs = false) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = util::DecodeUtf8(utf8, pos);
        if (cp == U'\t') throw Failure{line, "Tabulator im Text (bitte Leerzeichen)"};
        const auto code = util::UnicodeToCp437(cp);
        const bool control = code && (*code < 32 || *code == 127);
        if (cp == 0xFFFD || !code || (control && (!glyphs || cp < 32 || ScreenControl(*code))))
            throw Failure{line, "Zeichen ohne Code in Codepage 437"};
        out.push_back(static_cast<char>(*code));
    }
    return out;
}

// What a topic takes in the file: its references and packed lines, each with a length byte.
std::size_t PackedSize(const tui::HelpTopic& topic) {
    std::size_t size = 0;
    for (const std::string& r : topic.refs) size += 1 + r.size();
    for (const std::string& l : topic.lines) size += 1 + tui::PackHelpLine(l).size();
    return size;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}

// The rest of the line after a directive such as "@topic", or nothing when it is not one.
std::optional<std::string_view> After(std::string_view line, std::string_view directive) {
    if (!line.starts_with(directive)) return std::nullopt;
    const std::string_view rest = line.substr(directive.size());
    if (!rest.empty() && rest.front() != ' ') return std::nullopt;
    return TrimLeft(rest);
}

std::string Characters(std::size_t n) {
    return std::to_string(n) + " Zeichen";
}

}  // namespace

std::optional<std::vector<tui::HelpTopic>> ParseHelpSource(std::string_view utf8, HelpSourceError& error) {
    std::vector<tui::HelpTopic> topics;
    std::vector<long> topic_lines;             // where each topic starts
    std::vector<std::vector<long>> ref_lines;  // where each reference stands
    std::map<std::string, long> names;         // name -> line
    try {
        long number = 0;
        for (std::size_t start = 0; start <= utf8.size();) {
            std::size_t end = utf8.find('\n', start);
            if (end == std::string_view::npos) end = utf8.size();
            const std::string_view line = TrimRight(utf8.substr(start, end - start));
            ++number;
            start = end + 1;
            if (end == utf8.size() && line.empty()) break;
            if (line.starts_with("%")) continue;

            const auto topic_name = After(line, "@topic");
            const auto ref_name = After(line, "@ref");
            if (topic_name) {
                const std::string name = ToCp437(*topic_name, number);
                if (name.empty()) throw Failure{number, "Thema ohne Namen"};
                if (name.size() > tui::kHelpNameMax)
                    throw Failure{number, "Themenname länger als " + Characters(tui::kHelpNameMax)};
                if (!names.emplace(name, number).second)
                    throw Failure{number,
                                  "Thema doppelt (zuerst in Zeile " + std::to_string(names[name]) + ")"};
                if (topics.size() == tui::kHelpMaxTopics)
                    throw Failure{number, "mehr als " + std::to_string(tui::kHelpMaxTopics) + " Themen"};
                topics.push_back({name, {}, {}});
                topic_lines.push_back(number);
                ref_lines.emplace_back();
                continue;
            }
            if (line.starts_with("@") && !line.starts_with("@@") && !ref_name)
                throw Failure{number, "unbekannte Anweisung (@topic, @ref; @@ für ein @)"};
            if (topics.empty()) {
                if (line.empty()) continue;
                throw Failure{number, "Text vor dem ersten @topic"};
            }
            tui::HelpTopic& topic = topics.back();

            if (ref_name) {
                const std::string name = ToCp437(*ref_name, number);
                if (name.empty()) throw Failure{number, "Querverweis ohne Namen"};
                if (topic.refs.size() == tui::kHelpMaxRefs)
                    throw Failure{number, "mehr als " + std::to_string(tui::kHelpMaxRefs) + " Querverweise"};
                topic.refs.push_back(name);
                ref_lines.back().push_back(number);
                continue;
            }
            const std::string text = ToCp437(line.starts_with("@@") ? line.substr(1) : line, number, true);
            if (text.size() > tui::kHelpLineMax)
                throw Failure{number, "Zeile länger als " + Characters(tui::kHelpLineMax) + " (" +
                                          Characters(text.size()) + ")"};
            if (topic.lines.size() == tui::kHelpMaxLines && !text.empty())
                throw Failure{number, "mehr als " + std::to_string(tui::kHelpMaxLines) + " Zeilen im Thema"};
            topic.lines.push_back(text);
            // Empty lines at the end of a topic are dropped below; they never count.
            if (topic.lines.size() > tui::kHelpMaxLines) topic.lines.pop_back();
        }
        for (std::size_t i = 0; i < topics.size(); ++i) {
            tui::HelpTopic& t = topics[i];
            while (!t.lines.empty() && t.lines.back().empty()) t.lines.pop_back();
            // The help window reads a topic into a buffer of this size.
            if (PackedSize(t) > tui::kHelpTopicBytes)
                throw Failure{topic_lines[i], "Thema zu groß für die Hilfedatei (" +
                                                  std::to_string(PackedSize(t)) + " Bytes, höchstens " +
                                                  std::to_string(tui::kHelpTopicBytes) + ")"};
        }
        for (std::size_t i = 0; i < topics.size(); ++i) {
            for (std::size_t k = 0; k < topics[i].refs.size(); ++k) {
                if (!names.contains(topics[i].refs[k]))
                    throw Failure{ref_lines[i][k], "Querverweis auf ein unbekanntes Thema: \"" +
                                                       util::Cp437ToUtf8(topics[i].refs[k]) + "\""};
            }
        }
        if (!names.contains(std::string(tui::kHelpIndexTopic)))
            throw Failure{0, "das Thema \"Hilfe\" fehlt (F1 und jeder unbekannte Titel führen dorthin)"};
    } catch (const Failure& f) {
        error = {f.line, f.message};
        return std::nullopt;
    }
    return topics;
}

}  // namespace tools
