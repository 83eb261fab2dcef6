// Time zones: the 40 zone codes -12..27, their names and their offsets from Universal Time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace util {

inline constexpr int8_t kZoneFirst = -12;
inline constexpr int8_t kZoneLast = 27;
inline constexpr int8_t kZoneLocalMeanTime = 27;  // "LT": offset from the longitude

// Name of a zone code, 2 or 3 characters ("MEZ", "-04", "LT"). A code outside -12..27, which a
// file written elsewhere may hold, is shown as "???": no zone name, so typing it back gives 0.
std::string_view ZoneName(int zone);

// Days added to Universal Time to get the zone's local time. "LT" gives lon / 360 (one hour per
// 15 degrees east); every other code gives (zone remainder 24) / 24, the remainder taking the sign
// of the code, so 24, 25 and 26 act like 0, 1 and 2.
double ZoneOffsetDays(int zone, double longitude);

// The first code from -12 upward whose name equals name exactly (the caller upper-cases a typed
// name first); "MEZ" therefore yields 1, never 25. No match gives nullopt.
std::optional<int8_t> FindZoneCode(std::string_view name);

// A zone as people type it today, upper-cased: the table's own names first, then the common
// abbreviations of the same whole-hour offsets ("CEST" and "MESZ" give MES, "CET" MEZ, "EET"
// OEZ, "EDT" the code of -4 ...). Nothing for a text that is no zone.
std::optional<int8_t> FindTypedZone(std::string_view name);

// "AUTO" or an empty field: the zone is to come from the birth place's time-zone history.
bool IsAutoZone(std::string_view name);

// The code of a whole-hour offset from Universal Time (-12..+23 hours; the named codes where
// the table has one: +1 MEZ, +2 MES, -5 EST ...). Nothing for an offset that is no whole hour.
std::optional<int8_t> ZoneCodeOfOffset(int32_t offset_seconds);

// "+05:30", "-03:30", "+00:53:28": an offset from Universal Time, the seconds only where the
// offset is no whole minute.
std::string OffsetText(int32_t offset_seconds);

}  // namespace util
