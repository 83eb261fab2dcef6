#include "tui/helpfile.h"

#include <algorithm>
#include <cstring>

#include "util/text.h"

namespace tui {

namespace {

constexpr uint8_t kMaxCompressedBlanks = 31;

// One counted string at pos within size bytes; an empty string when none is left there.
std::string NextString(const uint8_t* data, std::size_t size, std::size_t& pos) {
    if (pos >= size) return {};
    const std::size_t length = std::min<std::size_t>(data[pos], size - pos - 1);
    std::string s(reinterpret_cast<const char*>(data + pos + 1), length);
    pos += 1 + data[pos];
    return s;
}

void AppendCounted(std::string& out, std::string_view s) {
    out.push_back(static_cast<char>(s.size()));
    out.append(s);
}

}  // namespace

const HelpHeader& HelpHeaderOf(const uint8_t* index) {
    return *reinterpret_cast<const HelpHeader*>(index);
}

HelpHeader& HelpHeaderOf(uint8_t* index) {
    return *reinterpret_cast<HelpHeader*>(index);
}

bool HelpMagicMatches(const uint8_t* index) {
    const HelpHeader& h = HelpHeaderOf(index);
    return h.Magic.length == kHelpMagic.size() && h.Magic.view() == kHelpMagic;
}

std::size_t HelpTopicCount(const uint8_t* index) {
    return std::min<std::size_t>(HelpHeaderOf(index).TopicCount.get(), kHelpMaxTopics);
}

const HelpIndexEntry& HelpEntry(const uint8_t* index, std::size_t position) {
    return reinterpret_cast<const HelpIndexEntry*>(index + sizeof(HelpHeader))[position - 1];
}

std::size_t FindHelpTopic(const uint8_t* index, std::string_view topic) {
    int low = 1;
    int high = static_cast<int>(HelpTopicCount(index));
    while (low <= high) {
        const int middle = (low + high) / 2;
        const std::string_view name = HelpEntry(index, static_cast<std::size_t>(middle)).Name.view();
        if (name == topic) return static_cast<std::size_t>(middle);
        if (name < topic) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return 0;
}

void UnpackHelpTopic(const HelpIndexEntry& entry, const uint8_t* data, std::size_t size, HelpTopic& topic) {
    topic.name = entry.Name.str();
    topic.refs.clear();
    topic.lines.clear();
    const std::size_t refs = std::min<std::size_t>(entry.CrossRefs, kHelpMaxRefs);
    const std::size_t lines = std::min<std::size_t>(entry.Lines.get(), kHelpMaxLines);
    std::size_t pos = 0;
    for (std::size_t k = 0; k < refs; ++k) {
        std::string name = NextString(data, size, pos);
        name.resize(std::min(name.size(), kHelpNameMax));
        topic.refs.push_back(std::move(name));
    }
    for (std::size_t k = 0; k < lines; ++k) {
        std::string line = NextString(data, size, pos);
        util::ExpandLeadingBlanks(line);
        line.resize(std::min(line.size(), kHelpLineMax));
        topic.lines.push_back(std::move(line));
    }
}

std::string PackHelpLine(std::string_view line) {
    const std::size_t blanks = std::min<std::size_t>(
        line.find_first_not_of(' ') == std::string_view::npos ? line.size() : line.find_first_not_of(' '),
        kMaxCompressedBlanks);
    // A first character with a code below 32 would be read as a count: the count 0 in front
    // of it keeps it.
    if (blanks == 0)
        return line.empty() || static_cast<uint8_t>(line[0]) >= 32 ? std::string(line)
                                                                   : '\0' + std::string(line);
    return static_cast<char>(blanks) + std::string(line.substr(blanks));
}

std::string WriteHelpFile(std::vector<HelpTopic> topics, uint8_t mode) {
    std::sort(topics.begin(), topics.end(),
              [](const HelpTopic& a, const HelpTopic& b) { return std::string_view(a.name) < b.name; });
    HelpHeader header{};
    header.Magic = kHelpMagic;
    header.TopicCount.set(static_cast<uint16_t>(topics.size()));
    header.Mode = mode;
    std::string index(reinterpret_cast<const char*>(&header), sizeof header);
    std::string data;
    const std::size_t first_offset = sizeof(HelpHeader) + topics.size() * sizeof(HelpIndexEntry);
    for (const HelpTopic& t : topics) {
        HelpIndexEntry entry{};
        entry.Name = t.name;
        entry.CrossRefs = static_cast<uint8_t>(t.refs.size());
        entry.Lines.set(static_cast<uint16_t>(t.lines.size()));
        entry.Offset.set(static_cast<int32_t>(first_offset + data.size()));
        index.append(reinterpret_cast<const char*>(&entry), sizeof entry);
        for (const std::string& r : t.refs) AppendCounted(data, r);
        for (const std::string& l : t.lines) AppendCounted(data, PackHelpLine(l));
    }
    return index + data;
}

}  // namespace tui
