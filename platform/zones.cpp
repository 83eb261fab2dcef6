#include "platform/zones.h"

#ifdef __EMSCRIPTEN__
namespace platform {

// The page carries no tz database: every zone is unknown there, as on a host without one.
bool ZoneKnown(std::string_view) {
    return false;
}

LocalZoneReading ZoneAtLocalTime(std::string_view, int64_t) {
    return {};
}

bool ZoneAtUniversalTime(std::string_view, int64_t, ZoneReading&) {
    return false;
}

}  // namespace platform
#else
#include <date/tz.h>

#include <chrono>
#include <exception>
#include <string>

namespace platform {

namespace {

// The database is read on first use (the zone's file once per zone); a damaged file or a
// missing database is an unknown zone, never an exception in the program.
const date::time_zone* FindZone(std::string_view name) {
    if (name.empty()) return nullptr;
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        return nullptr;
    }
}

ZoneReading ReadingOf(const date::sys_info& info) {
    // The tz database calls a city's local mean time "LMT" before the zone's first standard.
    return ZoneReading{static_cast<int32_t>(info.offset.count()), info.abbrev == "LMT"};
}

}  // namespace

bool ZoneKnown(std::string_view zone) {
    return FindZone(zone) != nullptr;
}

LocalZoneReading ZoneAtLocalTime(std::string_view zone, int64_t local_seconds) {
    LocalZoneReading result;
    const date::time_zone* tz = FindZone(zone);
    if (tz == nullptr) return result;
    try {
        const date::local_info info = tz->get_info(date::local_seconds{std::chrono::seconds{local_seconds}});
        result.first = ReadingOf(info.first);
        result.second = ReadingOf(info.second);
        switch (info.result) {
            case date::local_info::unique:
                result.kind = LocalZoneReading::Kind::kUnique;
                break;
            case date::local_info::nonexistent:
                result.kind = LocalZoneReading::Kind::kSkipped;
                break;
            case date::local_info::ambiguous:
                result.kind = LocalZoneReading::Kind::kTwice;
                break;
        }
    } catch (const std::exception&) {
        result.kind = LocalZoneReading::Kind::kUnknownZone;
    }
    return result;
}

bool ZoneAtUniversalTime(std::string_view zone, int64_t universal_seconds, ZoneReading& reading) {
    const date::time_zone* tz = FindZone(zone);
    if (tz == nullptr) return false;
    try {
        reading = ReadingOf(tz->get_info(date::sys_seconds{std::chrono::seconds{universal_seconds}}));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace platform
#endif
