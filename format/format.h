// The program's angle, location and date lines.
// Strings are code page 437 bytes; the program's texts never exceed 255 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace format {

// Exactly width characters, the degrees (or hours) and minutes separated by point ("  51:08");
// a value longer than width keeps all its digits, and width 0 adds no blanks ("-33:52").
std::string FormatDegMin(double decimal, int width, char point = ':');

// "B:  51:08   L:    9:32": latitude north positive, longitude east positive.
std::string FormatLatLon(double latitude, double longitude);

enum DateStyle : uint8_t { DateStyleGerman, DateStyleYearFirst };

// The date-and-time line of a chart in the zone's local time, e.g. " 7. 3.1994 - 13:45 MEZ"
// or "1994/ 3/ 7 - 13:45 MEZ". jd is a Julian day in Universal Time.
std::string FormatDateTime(double jd, DateStyle style, int8_t zone, double longitude);

}  // namespace format
