#include "engine/calendar.h"

#include <cmath>

namespace engine {

namespace {
constexpr double kJulianDayLimit = 1e8;
}  // namespace

double DateToJulianDay(int16_t year, uint8_t month, uint8_t day, double hours) {
    int32_t yr = year;
    if (yr < 0) yr += 1;  // astronomical year: 1 BC is year 0
    double y = 0;
    double m = 0;
    if (month > 2) {
        y = yr;
        m = month;
    } else {
        y = yr - 1;
        m = month + 12;
    }
    const int32_t key = yr * 366 + month * 31 + day;
    const double b = key >= 579327 ? Int(y / 400) - Int(y / 100) : -2;
    // The days of the whole years are rounded down, not toward zero: before year 0 the truncated
    // count is one day too many, and subtracting one afterwards would be wrong whenever 365.25 * y
    // is whole (y a negative multiple of 4).
    return std::floor(365.25 * y) + Int(30.6001 * (m + 1)) + b + 1720996.5 + day + hours / 24;
}

namespace {

// A damaged record can hold any Real48 (up to 1.7e38); keep the integer steps defined. The date of
// such a value means nothing, but it must not fault.
double ClampJulianDay(double jd) {
    if (!(jd > -kJulianDayLimit)) return -kJulianDayLimit;
    if (!(jd < kJulianDayLimit)) return kJulianDayLimit;
    return jd;
}

}  // namespace

double HoursOfDay(double jd) {
    return Frac(ClampJulianDay(jd) - 0.5) * 24;
}

CalendarDate JulianDayToDate(double jd) {
    jd = ClampJulianDay(jd);
    const double z = Int(jd + 0.5);
    double bq = 0;
    if (z < 2299161) {
        bq = z + 1524;
    } else {
        const double alpha = Int((z - 1867216.25) / 36524.25);
        bq = z + alpha - Int(alpha / 4) + 1525;
    }
    const double c = Int((bq - 122.1) / 365.25);
    const double d = Int(365.25 * c);
    const double e = Int((bq - d) / 30.6001);
    const auto ei = static_cast<int32_t>(e);
    CalendarDate date;
    date.day = static_cast<uint8_t>(static_cast<int32_t>(bq - d - Int(30.6001 * e)));
    const int32_t month = ei - 1 - 12 * (ei / 14);
    date.month = static_cast<uint8_t>(month);
    int32_t year = static_cast<int32_t>(c) - 4715 - (month + 7) / 10;
    if (year <= 0) year -= 1;
    date.year = static_cast<int16_t>(year);
    date.hours = HoursOfDay(jd);
    return date;
}

double ClockJulianDay(const ClockReading& clock) {
    const double hours = clock.hour + (clock.minute + clock.second / 60.0) / 60.0;
    return DateToJulianDay(static_cast<int16_t>(clock.year), static_cast<uint8_t>(clock.month),
                           static_cast<uint8_t>(clock.day), hours);
}

double Norm360(double x) {
    const double y = x + 360;
    return y - Int(y / 360) * 360;
}

double Norm180(double x) {
    return Norm360(x + 180) - 180;
}

double DegToRad(double x) {
    return x * 0.01745329252;
}

double MaxReal(double a, double b) {
    return a <= b ? b : a;
}

std::string LongToText(int32_t value) {
    return std::to_string(value);
}

}  // namespace engine
