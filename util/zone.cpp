#include "util/zone.h"

#include <array>

namespace util {

namespace {

// Indexed by code + 12.
constexpr std::array<std::string_view, 40> kZoneNames = {
    "-12", "-11", "-10", "-09", "PST", "MST", "CST", "EST", "-04", "-03",  // -12 .. -3
    "-02", "-01", "GMT", "MEZ", "MES", "+03", "+04", "+05", "+06", "+07",  //  -2 ..  7
    "+08", "JST", "+10", "+11", "+12", "+13", "+14", "+15", "+16", "+17",  //   8 .. 17
    "+18", "+19", "+20", "+21", "+22", "+23", "UTC", "MEZ", "OEZ", "LT",   //  18 .. 27
};

constexpr std::string_view kUnknownZone = "???";

}  // namespace

std::string_view ZoneName(int zone) {
    if (zone < kZoneFirst || zone > kZoneLast) return kUnknownZone;
    return kZoneNames[static_cast<size_t>(zone - kZoneFirst)];
}

double ZoneOffsetDays(int zone, double longitude) {
    if (zone == kZoneLocalMeanTime) return longitude / 360.0;
    return static_cast<double>(zone % 24) / 24.0;  // C++ % keeps the sign of the dividend
}

std::optional<int8_t> FindZoneCode(std::string_view name) {
    for (int code = kZoneFirst; code <= kZoneLast; ++code) {
        if (ZoneName(code) == name) return static_cast<int8_t>(code);
    }
    return std::nullopt;
}

}  // namespace util
