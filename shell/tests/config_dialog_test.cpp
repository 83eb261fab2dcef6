// The configuration dialog's value texts and items, and the printer menu's first highlight
// and choices, on the emulated PC.
#include "shell/config_dialog.h"

#include <gtest/gtest.h>

#include "config/tests/record_kept.h"
#include "tui/menu.h"
#include "tui/tests/scripted_frontend.h"
#include "util/cp437.h"

namespace {

using namespace tui_test;

TEST(ConfigValues, TextsFromTheRecord) {
    struct Case {
        const char* place;
        double latitude, longitude;
        uint8_t houses, printer;
        const char* previous;
        shell::ConfigValues expected;
    };
    const Case cases[] = {
        {"Melsungen/D",
         51.13333,
         9.53333,
         'P',
         99,
         "",
         {"Melsungen/D", "51.08", "9.32", "Placidus", "HPLJ-III"}},
        {"Irgendwo", 48.16, 8.31, 'K', 9, "", {"Irgendwo", "48.10", "8.19", "GOH.", "9-Nadel"}},
        // Blanks inside a name become blank markers; south and west are negative.
        {"Bad Hersfeld",
         -33.8667,
         -0.5,
         'K',
         24,
         "",
         {"Bad#Hersfeld", "-33.52", "-0.30", "GOH.", "24-Nadel"}},
        // Three-digit longitudes and a name of the full 23 characters.
        {"Abcdefghijklmnopqrstuvw",
         0.5,
         -179.99,
         'P',
         99,
         "",
         {"Abcdefghijklmnopqrstuvw", "0.30", "-179.59", "Placidus", "HPLJ-III"}},
        // Any house letter but "P" is shown as the other system; an unknown printer type keeps
        // the text of the pass before.
        {"X", 1, 1, 'Q', 7, "24-Nadel", {"X", "1.00", "1.00", "GOH.", "24-Nadel"}},
        {"X", 1, 1, 'P', 0, "", {"X", "1.00", "1.00", "Placidus", ""}},
        // Other codes stay as they are: the menu shows them as glyphs.
        {"A\rB\nC D", 1, 1, 'P', 9, "", {"A\rB\nC#D", "1.00", "1.00", "Placidus", "9-Nadel"}},
    };
    for (const Case& c : cases) {
        config::ConfigRecord config = config::DefaultConfig();
        config.Location.Place.Name = std::string_view(c.place);
        config.Location.Place.Latitude = util::ToReal48(c.latitude);
        config.Location.Place.Longitude = util::ToReal48(c.longitude);
        config.HouseSystem = c.houses;
        config.PrinterType = c.printer;
        const shell::ConfigValues v = shell::ConfigValueTexts(config, c.previous);
        EXPECT_EQ(v.place, c.expected.place) << c.place;
        EXPECT_EQ(v.latitude, c.expected.latitude) << c.place;
        EXPECT_EQ(v.longitude, c.expected.longitude) << c.place;
        EXPECT_EQ(v.houses, c.expected.houses) << c.place;
        EXPECT_EQ(v.printer, c.expected.printer) << c.place;
    }
}

TEST(ConfigValues, SixItemsOfTheDialog) {
    const std::string items = shell::ConfigItems({"Bad#Hersfeld", "50.52", "9.42", "GOH.", "9-Nadel"});
    EXPECT_EQ(items, util::Utf8ToCp437("zurück######################"
                                       " Ort:#Bad#Hersfeld -Breite:##50.52 -Länge:###9.42 Häuser:###GOH."
                                       " Drucker:##9-Nadel"));
}

class PrinterMenu : public config_test::RecordKept<TuiTest> {
  protected:
    void SetUp() override {
        RecordKept::SetUp();
        tui::OpenWindowCentered(23, 78, tui::kFramed, "ORX");
    }
    // The item in inverse on a key wait's screen: its row within the menu, 1 for "zurück".
    int Highlighted(std::size_t shot) const {
        const uint8_t* screen = fe.screens.at(shot).data();
        for (int row = 1; row <= 25; ++row) {
            for (int col = 1; col <= 80; ++col) {
                if (screen[platform::CellOffset(col, row) + 1] == 0x70) return row - menu_top_;
            }
        }
        return 0;
    }
    int menu_top_ = 0;
};

// The menu opens on the current printer; a choice sets port and type, "zurück" and Esc
// change nothing.
TEST_F(PrinterMenu, OpensOnTheCurrentPrinterAndSetsTheChoice) {
    struct Case {
        uint8_t ports, port, type;
        Keys keys;        // printed by name: a failing row names its keys
        int highlighted;  // 1 "zurück", 2 "LPT1  9-Nadel" ...
        uint8_t new_port, new_type;
    };
    const Case cases[] = {
        {1, 1, 99, {13}, 4, 1, 99},
        {1, 1, 9, {13}, 2, 1, 9},
        {1, 1, 24, {0, tui::kScanDown, 13}, 3, 1, 99},
        {1, 1, 10, {0, tui::kScanUp, 13}, 3, 1, 9},
        {1, 1, 25, {0, tui::kScanUp, 0, tui::kScanUp, 13}, 4, 1, 9},
        {1, 1, 0, {0, tui::kScanUp, 13}, 2, 1, 0},  // "zurück"
        {1, 1, 99, {27}, 4, 1, 99},                 // Esc
        {2, 2, 24, {13}, 6, 2, 24},
        {2, 1, 9, {0, tui::kScanEnd, 13}, 2, 2, 99},
        // A port beyond the menu's opens it on the first printer.
        {1, 2, 99, {13}, 2, 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        fe.screens.clear();
        config::ConfigRecord& config = *config::ConfigPointer();
        config.PrinterPort = c.port;
        config.PrinterType = c.type;
        fe.Script(c.keys);
        menu_top_ = tui::TopWindowY();  // the menu's frame is one row above its first item
        shell::ChoosePrinter(c.ports);
        ASSERT_FALSE(fe.screens.empty());
        EXPECT_EQ(Highlighted(0), c.highlighted) << int(c.port) << "/" << int(c.type);
        EXPECT_EQ(config.PrinterPort, c.new_port) << int(c.port) << "/" << int(c.type);
        EXPECT_EQ(config.PrinterType, c.new_type) << int(c.port) << "/" << int(c.type);
        EXPECT_EQ(tui::WindowCount(), 1);
    }
}

}  // namespace
