/*
 * Checks the key table and its lookups by position, by name and by character. The first test walks
 * the whole table, so a new row is covered without further work. The other two compare chosen keys
 * and characters with fixed codes.
 */
#include "platform/pc_keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using platform::BiosKey;
using platform::FindPcKey;
using platform::FindPcKeyByName;

// Every frontend finds keys by position and scripts by name: a second row with either would
// never be found.
TEST(PcKeyboard, PositionsAndNamesAreUnique) {
    // A position is the scan code together with the e0 flag, so two keys may share a scan code if
    // the flag differs.
    std::set<std::pair<int, bool>> positions;
    std::set<std::string> names;
    for (const platform::PcKey& key : platform::PcKeyboard()) {
        EXPECT_TRUE(positions.insert({key.scan, key.e0}).second) << key.name;
        std::string lower(key.name);
        // Names are compared in lower case because the lookup ignores case. The cast to unsigned
        // char is needed since tolower is undefined for negative values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << key.name;
        // Compares addresses: the lookup must return the row in the table itself, not an equal
        // one.
        EXPECT_EQ(FindPcKey(key.scan, key.e0), &key);
    }
}

TEST(PcKeyboard, BiosCodesOfTheKeysTheProgramReads) {
    struct Case {
        const char* name;
        // A pointer to member selects the plain, shift, ctrl or alt column of a row. An empty
        // column compares unequal to every BiosKey, so a missing code fails the check.
        std::optional<BiosKey> platform::PcKey::*column;
        BiosKey expected;
    };
    // Codes are character first, then scan code; character 0 marks a key that has only a scan
    // code.
    const Case cases[] = {
        {"Enter", &platform::PcKey::plain, {13, 28}}, {"KPEnter", &platform::PcKey::ctrl, {10, 28}},
        {"Esc", &platform::PcKey::plain, {27, 1}},    {"Tab", &platform::PcKey::shift, {0, 15}},
        {"Up", &platform::PcKey::plain, {0, 72}},     {"PgDn", &platform::PcKey::plain, {0, 81}},
        {"F1", &platform::PcKey::plain, {0, 59}},     {"F1", &platform::PcKey::alt, {0, 104}},
        {"F10", &platform::PcKey::alt, {0, 113}},     {"F10", &platform::PcKey::ctrl, {0, 103}},
        {"Home", &platform::PcKey::ctrl, {0, 119}},   {"KP7", &platform::PcKey::plain, {0, 71}},
        {"BS", &platform::PcKey::ctrl, {127, 14}},
    };
    for (const Case& c : cases) {
        const platform::PcKey* key = FindPcKeyByName(c.name);
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_EQ(key->*c.column, c.expected) << c.name;
    }
    EXPECT_EQ(FindPcKeyByName("pgup"), FindPcKeyByName("PgUp"));
    EXPECT_EQ(FindPcKeyByName("F11"), nullptr);
    EXPECT_EQ(FindPcKey(76, true), nullptr);
}

TEST(PcKeyboard, ScanCodesOfTypedCharacters) {
    // A scan code belongs to a key, so '1' and '!' both give 2. The last pair expects 0, the
    // answer for a character that no key types.
    const std::pair<uint8_t, uint8_t> cases[] = {
        {'a', 30}, {'A', 30}, {'1', 2}, {'!', 2}, {'*', 9},   {'+', 13},  {'-', 12},  {' ', 57},
        {'<', 51}, {13, 28},  {27, 1},  {8, 14},  {0x81, 26}, {0x9A, 26}, {0xE1, 12}, {0xB3, 0},
    };
    for (const auto& [character, scan] : cases)
        EXPECT_EQ(platform::ScanCodeForCharacter(character), scan) << int(character);
}

}  // namespace
