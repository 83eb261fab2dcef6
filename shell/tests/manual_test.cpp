// The manual speaks of the chart points as the program labels them on its screens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/chart.h"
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

}  // namespace
