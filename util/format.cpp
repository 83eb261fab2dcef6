#include "util/format.h"

#include <cmath>
#include <cstdio>

#include "engine/calendar.h"
#include "util/zone.h"

namespace util {

char UpcaseGermanChar(char c) {
    switch (static_cast<uint8_t>(c)) {
        case 132:
            return static_cast<char>(142);  // ä
        case 148:
            return static_cast<char>(153);  // ö
        case 129:
            return static_cast<char>(154);  // ü
        default:
            break;
    }
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return c;
}

std::string UpcaseGerman(std::string_view s) {
    std::string out(s);
    UpcaseGermanInPlace(out);
    return out;
}

void UpcaseGermanInPlace(std::string& s) {
    for (char& c : s) c = UpcaseGermanChar(c);
}

std::string WordToText(uint16_t value) {
    return std::to_string(value);
}

void AppendText(std::string& s, std::string_view more) {
    for (char c : more) {
        if (s.size() >= kMaxText) break;
        s.push_back(c);
    }
}

void AppendChar(std::string& s, char c) {
    if (s.size() < kMaxText) s.push_back(c);
}

std::string TrimRight(std::string_view s) {
    const auto end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string PadLeft(std::string_view s, uint8_t width) {
    std::string out;
    if (s.size() < width) out.assign(width - s.size(), ' ');
    out += s;
    return out;
}

std::string PadRight(std::string_view s, uint8_t width) {
    std::string out(s);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

std::string ReplaceChar(std::string_view s, char from, char to) {
    std::string out(s);
    for (char& c : out) {
        if (c == from) c = to;
    }
    return out;
}

void ExpandLeadingBlanks(std::string& s) {
    if (s.empty() || static_cast<uint8_t>(s[0]) > 31) return;
    std::string out(static_cast<uint8_t>(s[0]), ' ');
    out.append(s, 1);
    if (out.size() > kMaxText) out.resize(kMaxText);
    s = std::move(out);
}

double ToMinutesNotation(double decimal) {
    const double t = std::trunc(decimal);
    const double f = decimal - t;
    // 59.49 minutes and more would be rounded to 60 when shown: keep them at 59.
    if (std::fabs(f) > 0.9915) return decimal < 0 ? t - 0.5949 : t + 0.5949;
    return t + 0.6 * f;
}

double FromMinutesNotation(double minutes_notation) {
    const double t = std::trunc(minutes_notation);
    const double f = minutes_notation - t;
    return t + f * (5.0 / 3.0);
}

namespace {

// The value with two decimals, right-aligned in at least width characters.
std::string Fixed2(double value, int width) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.2f", width < 0 ? 0 : width, value);
    return buffer;
}

std::string IntText(int value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%*d", width, value);
    return buffer;
}

}  // namespace

std::string FormatDegMin(double decimal, int width) {
    std::string text = Fixed2(ToMinutesNotation(decimal), width - 2);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    // The decimal point sits at width - 2 whenever the value fits the width; a value that does
    // not fit keeps all its digits rather than losing its minutes.
    const auto point = text.find('.');
    if (point != std::string::npos) text[point] = ':';
    return text;
}

std::string FormatLatLon(double latitude, double longitude) {
    return "B:" + FormatDegMin(latitude, 7) + "   L:" + FormatDegMin(longitude, 8);
}

std::string FormatDateTime(double jd, DateStyle style, int8_t zone, double longitude) {
    const double local = jd + ZoneOffsetDays(zone, longitude);
    engine::CalendarDate date = engine::JulianDayToDate(local);
    // A time such as 13:00 is held as 12.99999...: a little more keeps it from showing 12:59.
    double hours = date.hours + 0.0001;
    if (hours >= 24.0) {
        // The last moments of a day would read "24:00": they are 0:00 of the next day.
        date = engine::JulianDayToDate(local + 1.0);
        hours -= 24.0;
    }
    const double h = ToMinutesNotation(hours);
    std::string t = Fixed2(h, 2);
    if (h < 10) t.insert(0, 1, ' ');
    t[2] = ':';

    const std::string y = IntText(date.year, 4);
    const std::string m = IntText(date.month, 2);
    const std::string d = IntText(date.day, 2);
    std::string line = style == DateStyleYearFirst ? y + "/" + m + "/" + d : d + "." + m + "." + y;
    line += " - " + t + " ";
    line += ZoneName(zone);
    return line;
}

}  // namespace util
