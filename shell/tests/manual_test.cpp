// The manual speaks of the chart points as the program labels them on its screens, explains
// every message the program can show, and its chapters are found with one search each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/chart.h"
#include "platform/pc.h"
#include "tui/messages.h"
#include "util/cp437.h"

namespace {

std::string ReadManual() {
    const char* built = std::getenv("ORX_PROGRAM_DIR");
    if (!built) return {};
    std::ifstream file(std::filesystem::path(built) / "ORX.DOC", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return util::Cp437ToUtf8(text.str(), false);
}

TEST(Manual, NamesTheChartPointsWithTheProgramsLabels) {
    const std::string manual = ReadManual();
    ASSERT_FALSE(manual.empty()) << "ORX_PROGRAM_DIR names the built program directory";
    // Declined forms ("den Ascendenten") keep the label whole.
    for (std::string_view label : {engine::kAscendantName, engine::kMediumCoeliName, engine::kBodyNames[0],
                                   engine::kBodyNames[1], engine::kBodyNames[10]})
        EXPECT_NE(manual.find(label), std::string::npos) << label;
    // Spellings the program does not use.
    for (const char* other : {"Aszendent", "Ascendant", "Medium Coeli", "Medium coeli"})
        EXPECT_EQ(manual.find(other), std::string::npos) << other;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A message text as a person reads it: UTF-8, the blank marker a blank, no blanks around it.
std::string Shown(std::string_view cp437) {
    std::string text = util::Cp437ToUtf8(cp437, false);
    for (char& c : text)
        if (c == '#') c = ' ';
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TEST(Manual, ExplainsEveryMessageOfTheProgram) {
    const std::string manual = ReadManual();
    ASSERT_FALSE(manual.empty()) << "ORX_PROGRAM_DIR names the built program directory";
    const std::size_t heading = manual.find(": MELDUNGEN VON ORX");
    ASSERT_NE(heading, std::string::npos);
    const std::size_t next = manual.find("\nKAPITEL ", heading);
    const std::vector<std::string> chapter = Lines(manual.substr(heading, next - heading));
    // Both parts on one line, the changing part between them.
    const auto explained = [&](const std::string& before, const std::string& after) {
        for (const std::string& line : chapter) {
            const std::size_t at = line.find(before);
            if (at != std::string::npos && line.find(after, at + before.size()) != std::string::npos)
                return true;
        }
        return false;
    };
    for (const tui::MessageText* message : tui::kMessageTexts) {
        const std::string before = Shown(message->before);
        const std::string after = Shown(message->after);
        EXPECT_TRUE(explained(before, after)) << "\"" << before << "\" ... \"" << after << "\"";
    }
    for (const platform::RunErrorText& error : platform::kRunErrorTexts) {
        const std::string text = "Laufzeitfehler " + std::to_string(error.code) + ": " + Shown(error.text);
        EXPECT_TRUE(explained(text, "")) << text;
    }
}

// The viewer searches forward from the line below the top one, ignoring case: "Kapitel N:"
// reaches chapter N's heading with the first search, since nothing before it says that.
TEST(Manual, EveryChapterIsTheFirstHitOfItsSearch) {
    const std::vector<std::string> lines = Lines(ReadManual());
    ASSERT_GT(lines.size(), 100u);
    const auto upper = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return text;
    };
    int chapters = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!lines[k].starts_with("KAPITEL ")) continue;
        ++chapters;
        const std::string search = "KAPITEL " + std::to_string(chapters) + ":";
        EXPECT_TRUE(lines[k].starts_with(search)) << "chapter " << chapters << " is headed " << lines[k];
        std::size_t first = 1;
        while (first < lines.size() && upper(lines[first]).find(search) == std::string::npos) ++first;
        EXPECT_EQ(first, k) << search << " first found in line " << first + 1 << ": " << lines[first];
    }
    EXPECT_GE(chapters, 15);
}

}  // namespace
