// The program's key names against the PC keyboard: each is what the BIOS delivers for that key
// and modifier, so a dialog that names a key reads the key a person presses.
#include "tui/keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/pc_keyboard.h"
#include "tui/tests/scripted_frontend.h"

namespace {

enum class Modifier { kNone, kShift, kCtrl, kAlt };

struct NamedKey {
    std::string_view constant;  // the name in tui/keys.h
    uint8_t code;
    std::string_view key;  // the PC key, as key scripts name it
    Modifier modifier;
    bool extended;  // the code is a scan code after 0, not a character
};

void PrintTo(const NamedKey& k, std::ostream* os) {
    static constexpr const char* kModifiers[] = {"", "Shift-", "Ctrl-", "Alt-"};
    *os << k.constant << " (" << kModifiers[static_cast<int>(k.modifier)] << k.key << ")";
}

constexpr NamedKey kNamedKeys[] = {
    {"kKeyBackspace", tui::kKeyBackspace, "BS", Modifier::kNone, false},
    {"kKeyTab", tui::kKeyTab, "Tab", Modifier::kNone, false},
    {"kKeyEnter", tui::kKeyEnter, "Enter", Modifier::kNone, false},
    {"kKeyEsc", tui::kKeyEsc, "Esc", Modifier::kNone, false},
    {"kScanShiftTab", tui::kScanShiftTab, "Tab", Modifier::kShift, true},
    {"kScanF1", tui::kScanF1, "F1", Modifier::kNone, true},
    {"kScanF10", tui::kScanF10, "F10", Modifier::kNone, true},
    {"kScanHome", tui::kScanHome, "Home", Modifier::kNone, true},
    {"kScanUp", tui::kScanUp, "Up", Modifier::kNone, true},
    {"kScanPgUp", tui::kScanPgUp, "PgUp", Modifier::kNone, true},
    {"kScanLeft", tui::kScanLeft, "Left", Modifier::kNone, true},
    {"kScanRight", tui::kScanRight, "Right", Modifier::kNone, true},
    {"kScanEnd", tui::kScanEnd, "End", Modifier::kNone, true},
    {"kScanDown", tui::kScanDown, "Down", Modifier::kNone, true},
    {"kScanPgDn", tui::kScanPgDn, "PgDn", Modifier::kNone, true},
    {"kScanIns", tui::kScanIns, "Ins", Modifier::kNone, true},
    {"kScanDel", tui::kScanDel, "Del", Modifier::kNone, true},
    {"kScanAltF1", tui::kScanAltF1, "F1", Modifier::kAlt, true},
    {"kScanAltF9", tui::kScanAltF9, "F9", Modifier::kAlt, true},
    {"kScanAltF10", tui::kScanAltF10, "F10", Modifier::kAlt, true},
};

class KeyNames : public ::testing::TestWithParam<NamedKey> {};

TEST_P(KeyNames, AreWhatTheBiosDeliversForTheirKey) {
    const NamedKey& k = GetParam();
    const platform::PcKey* key = platform::FindPcKeyByName(k.key);
    ASSERT_NE(key, nullptr);
    const std::optional<platform::BiosKey> codes[] = {key->plain, key->shift, key->ctrl, key->alt};
    const std::optional<platform::BiosKey>& code = codes[static_cast<int>(k.modifier)];
    ASSERT_TRUE(code.has_value()) << "the BIOS delivers nothing for it";
    if (k.extended) {
        EXPECT_EQ(code->character, 0) << "an extended key";
        EXPECT_EQ(code->scan, k.code);
    } else {
        EXPECT_EQ(code->character, k.code);
    }
}

INSTANTIATE_TEST_SUITE_P(Program, KeyNames, ::testing::ValuesIn(kNamedKeys),
                         [](const ::testing::TestParamInfo<NamedKey>& row) {
                             return std::string(row.param.constant.substr(1));  // "ScanF1"
                         });

// The key scripts of the tests print by name: the cursor block's keys, not their keypad twins.
TEST(KeyScripts, PrintByTheKeysNames) {
    EXPECT_EQ(::testing::PrintToString(tui_test::Keys{0, tui::kScanHome, 0, tui::kScanShiftTab, 0,
                                                      tui::kScanAltF10, tui::kKeyEnter, 'x', 0x84}),
              "Home Shift-Tab Alt-F10 Enter 'x' 0x84");
    EXPECT_EQ(::testing::PrintToString(tui_test::Keys{0, 200, 0}), "scan 200 (0 without a scan code)");
}

}  // namespace
