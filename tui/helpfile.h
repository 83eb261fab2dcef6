// The help file ORX.HLP: a header with the display mode and the ring of the last three
// topics, an index of topics sorted by name, and the packed topics. ShowHelp reads it; the
// help compiler writes it. Names and lines are code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/little_endian.h"
#include "util/pstring.h"

namespace tui {

// "HLP", byte 255, "V.921216", ^Z: the counted string that starts every help file.
inline constexpr std::string_view kHelpMagic{
    "HLP\xFF"
    "V.921216\x1A",
    13};

inline constexpr std::size_t kHelpNameMax = 19;
inline constexpr std::size_t kHelpLineMax = 60;
inline constexpr std::size_t kHelpMaxRefs = 9;
inline constexpr std::size_t kHelpMaxTopics = 256;
inline constexpr std::size_t kHelpMaxLines = 210;
inline constexpr std::size_t kHelpIndexBytes = 6989;   // header and 256 index entries
inline constexpr std::size_t kHelpTopicBytes = 12990;  // 9 references and 210 lines at their longest
inline constexpr std::string_view kHelpIndexTopic = "Hilfe";

using HelpName = util::PString<kHelpNameMax>;

struct HelpHeader {
    util::PString<13> Magic;
    util::Le16 TopicCount;
    uint8_t Mode;      // 0 pages, anything else lines
    HelpName Ring[3];  // Ring[2] is the topic that Backspace goes to
};
static_assert(sizeof(HelpHeader) == 77);
static_assert(offsetof(HelpHeader, TopicCount) == 14);
static_assert(offsetof(HelpHeader, Mode) == 16);
static_assert(offsetof(HelpHeader, Ring) == 17);

struct HelpIndexEntry {
    HelpName Name;
    uint8_t CrossRefs;
    util::Le16 Lines;
    util::Le32 Offset;
};
static_assert(sizeof(HelpIndexEntry) == 27);
static_assert(offsetof(HelpIndexEntry, CrossRefs) == 20);
static_assert(offsetof(HelpIndexEntry, Lines) == 21);
static_assert(offsetof(HelpIndexEntry, Offset) == 23);
static_assert(sizeof(HelpHeader) + kHelpMaxTopics * sizeof(HelpIndexEntry) == kHelpIndexBytes);
static_assert(kHelpMaxRefs * (kHelpNameMax + 1) + kHelpMaxLines * (kHelpLineMax + 1) == kHelpTopicBytes);

// One topic as the help window shows it.
struct HelpTopic {
    std::string name;
    std::vector<std::string> refs;   // names of other topics
    std::vector<std::string> lines;  // at most 60 characters each
};

// The index as read into its buffer (at least kHelpIndexBytes bytes).
const HelpHeader& HelpHeaderOf(const uint8_t* index);
HelpHeader& HelpHeaderOf(uint8_t* index);
bool HelpMagicMatches(const uint8_t* index);
// Entries the buffer can hold: the header's count, at most 256.
std::size_t HelpTopicCount(const uint8_t* index);
const HelpIndexEntry& HelpEntry(const uint8_t* index, std::size_t position);  // 1-based
// Bisection over the sorted index: the entry's position (1-based), 0 when it is not there.
std::size_t FindHelpTopic(const uint8_t* index, std::string_view topic);

// The references and lines of a topic from the bytes read at its offset (bytes beyond
// `size` are not looked at; strings missing there come out empty). The counts come from
// the entry, at most 9 references and 210 lines; compressed leading blanks are expanded
// and every line is cut to 60 characters.
void UnpackHelpTopic(const HelpIndexEntry& entry, const uint8_t* data, std::size_t size, HelpTopic& topic);

// A line as stored: leading blanks (up to 31) become one character with their count; a line
// that starts with a code below 32 gets the count 0 in front.
std::string PackHelpLine(std::string_view line);

// The bytes of a whole help file for topics within the limits above, with distinct names:
// the index sorted by name, the topics packed behind it in the same order, an empty ring.
std::string WriteHelpFile(std::vector<HelpTopic> topics, uint8_t mode);

}  // namespace tui
