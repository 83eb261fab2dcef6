// The host's tz database through the program's face: offsets at moments since 1850, the
// changes of summer time, local mean time before standard time.
#include "platform/zones.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using platform::LocalZoneReading;
using Kind = LocalZoneReading::Kind;

// Seconds of a wall-clock moment from 1970-01-01 00:00, without zones.
int64_t Seconds(int y, unsigned m, unsigned d, int hour, int minute) {
    using namespace std::chrono;
    const sys_days day{year{y} / month{m} / d};
    return day.time_since_epoch().count() * int64_t{86400} + hour * 3600 + minute * 60;
}

TEST(Zones, LocalTimesOfTheTzHistory) {
    const struct {
        const char* zone;
        int64_t local;
        Kind kind;
        int32_t first;
        int32_t second;  // kSkipped, kTwice: the other reading
        bool mean_time;
    } cases[] = {
        {"Europe/Berlin", Seconds(1980, 7, 1, 12, 0), Kind::kUnique, 7200, 0, false},
        {"Europe/Berlin", Seconds(1994, 3, 7, 13, 45), Kind::kUnique, 3600, 0, false},
        // The double summer time of 1945.
        {"Europe/Berlin", Seconds(1945, 7, 1, 12, 0), Kind::kUnique, 10800, 0, false},
        {"America/New_York", Seconds(1950, 7, 4, 12, 0), Kind::kUnique, -4 * 3600, 0, false},
        {"Asia/Kolkata", Seconds(2000, 1, 1, 12, 0), Kind::kUnique, 19800, 0, false},
        // Spring: 2:30 did not exist in Berlin on 2024-03-31 nor in New York on 2024-03-10.
        {"Europe/Berlin", Seconds(2024, 3, 31, 2, 30), Kind::kSkipped, 3600, 7200, false},
        {"America/New_York", Seconds(2024, 3, 10, 2, 30), Kind::kSkipped, -5 * 3600, -4 * 3600, false},
        // Autumn: 2:30 came twice in Berlin on 2024-10-27, 1:30 in New York on 2024-11-03.
        {"Europe/Berlin", Seconds(2024, 10, 27, 2, 30), Kind::kTwice, 7200, 3600, false},
        {"America/New_York", Seconds(2024, 11, 3, 1, 30), Kind::kTwice, -4 * 3600, -5 * 3600, false},
        // Before 1893 Germany kept local mean time (the database's is Berlin's, +0:53:28).
        {"Europe/Berlin", Seconds(1880, 6, 1, 12, 0), Kind::kUnique, 3208, 0, true},
        // Samoa skipped 30 December 2011 when it crossed the date line.
        {"Pacific/Apia", Seconds(2011, 12, 30, 12, 0), Kind::kSkipped, -10 * 3600, 14 * 3600, false},
        {"Pacific/Apia", Seconds(2012, 1, 1, 12, 0), Kind::kUnique, 14 * 3600, 0, false},
        // After 2037, where the files list no more changes, the zones go on by their rules.
        {"Europe/Berlin", Seconds(2040, 6, 1, 12, 0), Kind::kUnique, 7200, 0, false},
        {"Europe/Berlin", Seconds(2040, 1, 15, 12, 0), Kind::kUnique, 3600, 0, false},
        {"Europe/Berlin", Seconds(2040, 3, 25, 2, 30), Kind::kSkipped, 3600, 7200, false},
        {"America/New_York", Seconds(2100, 11, 7, 1, 30), Kind::kTwice, -4 * 3600, -5 * 3600, false},
        {"Australia/Sydney", Seconds(2050, 1, 1, 12, 0), Kind::kUnique, 11 * 3600, 0, false},
        {"Nowhere/Atlantis", Seconds(2000, 1, 1, 0, 0), Kind::kUnknownZone, 0, 0, false},
        {"", Seconds(2000, 1, 1, 0, 0), Kind::kUnknownZone, 0, 0, false},
    };
    for (const auto& c : cases) {
        const LocalZoneReading r = platform::ZoneAtLocalTime(c.zone, c.local);
        EXPECT_EQ(r.kind, c.kind) << c.zone << " " << c.local;
        if (c.kind == Kind::kUnknownZone) continue;
        EXPECT_EQ(r.first.offset_seconds, c.first) << c.zone << " " << c.local;
        EXPECT_EQ(r.first.mean_time, c.mean_time) << c.zone << " " << c.local;
        if (c.kind != Kind::kUnique) {
            EXPECT_EQ(r.second.offset_seconds, c.second) << c.zone << " " << c.local;
        }
    }
}

TEST(Zones, UniversalMomentsAndUnknownZones) {
    platform::ZoneReading r;
    ASSERT_TRUE(platform::ZoneAtUniversalTime("Europe/Berlin", Seconds(2026, 7, 1, 10, 0), r));
    EXPECT_EQ(r.offset_seconds, 7200);
    ASSERT_TRUE(platform::ZoneAtUniversalTime("Europe/Berlin", Seconds(2026, 12, 22, 10, 0), r));
    EXPECT_EQ(r.offset_seconds, 3600);
    ASSERT_TRUE(platform::ZoneAtUniversalTime("Europe/Berlin", Seconds(2038, 7, 1, 10, 0), r));
    EXPECT_EQ(r.offset_seconds, 7200) << "summer time after the file's listed changes";
    ASSERT_TRUE(platform::ZoneAtUniversalTime("Europe/Berlin", Seconds(2300, 12, 22, 10, 0), r));
    EXPECT_EQ(r.offset_seconds, 3600);
    EXPECT_FALSE(platform::ZoneAtUniversalTime("Europe/Nowhere", 0, r));
    EXPECT_TRUE(platform::ZoneKnown("America/New_York"));
    EXPECT_FALSE(platform::ZoneKnown("../../etc/passwd"));
}

}  // namespace
