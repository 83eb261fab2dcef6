// The host's time-zone database (the tz database in /usr/share/zoneinfo): the offset from
// Universal Time that a zone such as "Europe/Berlin" showed at a moment, with its summer
// times and changes since the nineteenth century. Part of the program face.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// One reading of a zone: seconds added to Universal Time, and whether the zone kept the
// local mean time of its city then (before it took a standard time).
struct ZoneReading {
    int32_t offset_seconds = 0;
    bool mean_time = false;
};

// What a local wall-clock time meant in a zone. kUnique: first. kSkipped: the time fell into
// a gap (the hour skipped in spring); first is the reading before it, second after it.
// kTwice: the time came twice (autumn); first is the earlier reading, second the later.
// kUnknownZone: no such zone in the database (or no database).
struct LocalZoneReading {
    enum class Kind { kUnique, kSkipped, kTwice, kUnknownZone };
    Kind kind = Kind::kUnknownZone;
    ZoneReading first;
    ZoneReading second;
};

// Seconds are counted from 1970-01-01 00:00 without leap seconds: of Universal Time, or of
// the local wall clock.
bool ZoneKnown(std::string_view zone);
LocalZoneReading ZoneAtLocalTime(std::string_view zone, int64_t local_seconds);
// False when the zone is unknown.
bool ZoneAtUniversalTime(std::string_view zone, int64_t universal_seconds, ZoneReading& reading);

}  // namespace platform
