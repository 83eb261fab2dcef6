/*
 * Translates between zone codes, names and offsets from Universal Time, using two constant tables
 * and integer arithmetic with no changing state. ZoneName indexes the name table, and FindZoneCode
 * searches through ZoneName, so both directions share one table. FindTypedZone asks FindZoneCode
 * first and turns to the aliases only when that finds nothing.
 */
#include "util/zone.h"

#include <array>
#include <cstdio>
#include <cstdlib>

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

struct ZoneAlias {
    std::string_view name;
    int8_t code;
};

// Abbreviations in use today, each with the code of its whole-hour offset. Names that stand
// for different offsets in different countries are left out (IST: Ireland or India; AST:
// the Atlantic or Arabia), and CST keeps the table's meaning.
constexpr ZoneAlias kZoneAliases[] = {
    {"UT", 24},   {"Z", 24},    {"WET", 0},   {"WEZ", 0},   {"BST", 1},   {"WEST", 1},
    {"WESZ", 1},  {"CET", 1},   {"WAT", 1},   {"CEST", 2},  {"MESZ", 2},  {"EET", 26},
    {"CAT", 2},   {"SAST", 2},  {"EEST", 3},  {"OESZ", 3},  {"MSK", 3},   {"EAT", 3},
    {"KST", 9},   {"AEST", 10}, {"AEDT", 11}, {"NZST", 12}, {"NZDT", 13}, {"HST", -10},
    {"AKST", -9}, {"AKDT", -8}, {"PDT", -7},  {"MDT", -6},  {"CDT", -5},  {"EDT", -4},
};

}  // namespace

std::string_view ZoneName(int zone) {
    // Keeps the index below within 0..39; code -12 reads entry 0 and code 27 entry 39.
    if (zone < kZoneFirst || zone > kZoneLast) return kUnknownZone;
    return kZoneNames[static_cast<size_t>(zone - kZoneFirst)];
}

double ZoneOffsetDays(int zone, double longitude) {
    // Must come before the remainder, since 27 % 24 would turn local mean time into a fixed 3
    // hours.
    if (zone == kZoneLocalMeanTime) return longitude / 360.0;
    return static_cast<double>(zone % 24) / 24.0;  // C++ % keeps the sign of the dividend
}

std::optional<int8_t> FindZoneCode(std::string_view name) {
    for (int code = kZoneFirst; code <= kZoneLast; ++code) {
        if (ZoneName(code) == name) return static_cast<int8_t>(code);
    }
    return std::nullopt;
}

std::optional<int8_t> FindTypedZone(std::string_view name) {
    // Tests whether a code was found, not its value, so "GMT" with code 0 returns here.
    if (const std::optional<int8_t> code = FindZoneCode(name)) return code;
    for (const ZoneAlias& alias : kZoneAliases) {
        if (alias.name == name) return alias.code;
    }
    return std::nullopt;
}

bool IsAutoZone(std::string_view name) {
    return name.empty() || name == "AUTO";
}

std::optional<int8_t> ZoneCodeOfOffset(int32_t offset_seconds) {
    if (offset_seconds % 3600 != 0) return std::nullopt;
    const int32_t hours = offset_seconds / 3600;
    // Stops at 23 because codes 24 to 27 are further names, not offsets of 24 hours and more.
    if (hours < kZoneFirst || hours > 23) return std::nullopt;
    return static_cast<int8_t>(hours);
}

std::string OffsetText(int32_t offset_seconds) {
    // Taken before the magnitude, so -1172 seconds keeps its minus although the hours are 0:
    // "-00:19:32".
    const char sign = offset_seconds < 0 ? '-' : '+';
    // Widened first, because the lowest int32_t has no positive counterpart in 32 bits.
    const int64_t a = std::llabs(int64_t{offset_seconds});
    // The longest result, with six hour digits, takes 14 characters and the terminator.
    char buffer[24];
    if (a % 60 == 0) {
        std::snprintf(buffer, sizeof buffer, "%c%02lld:%02lld", sign, static_cast<long long>(a / 3600),
                      static_cast<long long>(a / 60 % 60));
    } else {
        std::snprintf(buffer, sizeof buffer, "%c%02lld:%02lld:%02lld", sign, static_cast<long long>(a / 3600),
                      static_cast<long long>(a / 60 % 60), static_cast<long long>(a % 60));
    }
    return buffer;
}

}  // namespace util
