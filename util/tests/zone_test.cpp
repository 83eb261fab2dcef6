#include "util/zone.h"

#include <gtest/gtest.h>

namespace {

struct ZoneCase {
    int code;
    std::string_view name;
    double hours;  // offset at longitude 0
};

TEST(Zone, NamesAndOffsets) {
    const ZoneCase cases[] = {
        {-12, "-12", -12}, {-9, "-09", -9}, {-8, "PST", -8}, {-7, "MST", -7}, {-6, "CST", -6},
        {-5, "EST", -5},   {-4, "-04", -4}, {-1, "-01", -1}, {0, "GMT", 0},   {1, "MEZ", 1},
        {2, "MES", 2},     {3, "+03", 3},   {8, "+08", 8},   {9, "JST", 9},   {10, "+10", 10},
        {23, "+23", 23},   {24, "UTC", 0},  {25, "MEZ", 1},  {26, "OEZ", 2},  {27, "LT", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::ZoneName(c.code), c.name) << "code " << c.code;
        EXPECT_DOUBLE_EQ(util::ZoneOffsetDays(c.code, 0.0) * 24.0, c.hours) << "code " << c.code;
    }
}

TEST(Zone, EveryCodeHasAShortName) {
    for (int code = util::kZoneFirst; code <= util::kZoneLast; ++code) {
        const auto n = util::ZoneName(code);
        EXPECT_TRUE(n.size() == 2 || n.size() == 3) << "code " << code;
    }
    // Codes outside the table: a placeholder that is itself no zone name.
    for (int code : {-128, -13, 28, 100, 127}) {
        EXPECT_EQ(util::ZoneName(code), "???") << "code " << code;
        EXPECT_FALSE(util::FindZoneCode(util::ZoneName(code))) << "code " << code;
    }
}

TEST(Zone, LocalMeanTimeFollowsLongitude) {
    // 9.5333 degrees east is 38 minutes 8 seconds ahead of Universal Time.
    EXPECT_NEAR(util::ZoneOffsetDays(27, 9.5333) * 86400.0, 38 * 60 + 8, 0.5);
    EXPECT_DOUBLE_EQ(util::ZoneOffsetDays(27, -90.0), -0.25);
    // Other codes ignore the longitude.
    EXPECT_DOUBLE_EQ(util::ZoneOffsetDays(1, -90.0), 1.0 / 24.0);
}

TEST(Zone, LookupTakesTheFirstCodeOfAName) {
    const std::pair<std::string_view, int> cases[] = {
        {"MEZ", 1}, {"OEZ", 26}, {"UTC", 24}, {"GMT", 0}, {"LT", 27}, {"-12", -12}, {"+23", 23}, {"EST", -5},
    };
    for (const auto& [name, code] : cases) {
        const auto found = util::FindZoneCode(name);
        ASSERT_TRUE(found.has_value()) << name;
        EXPECT_EQ(*found, code) << name;
    }
    EXPECT_FALSE(util::FindZoneCode("mez").has_value());  // callers upper-case first
    EXPECT_FALSE(util::FindZoneCode("XYZ").has_value());
    EXPECT_FALSE(util::FindZoneCode("").has_value());
    EXPECT_FALSE(util::FindZoneCode("-05").has_value());  // code -5 is named "EST"
}

}  // namespace
