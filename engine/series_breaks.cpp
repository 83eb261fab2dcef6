#include "engine/series_breaks.h"

#include <algorithm>

#include "engine/calendar.h"
#include "engine/chart_work.h"

namespace engine {

namespace {

// The Universal Time at which dynamical time reaches the Julian day ttDay, by the Delta T the
// series take for that year (constant over a year from 1711 on, which covers both uses).
double UniversalTimeOf(double ttDay, int year) {
    const double t = (ttDay - 2415020) / 36525;
    return ttDay - DeltaTHours(year, t, t * t) / 24;
}

}  // namespace

std::vector<double> SeriesBreaks(Ephemeris ephemeris, double from, double to) {
    std::vector<double> breaks;
    if (ephemeris != Ephemeris::kOrx || !(from < to)) return breaks;
    const int first = JulianDayToDate(from).year, last = JulianDayToDate(to).year;
    for (int year = first + 1; year <= last; ++year) {
        if (year == 0) continue;  // no year 0: 1 BC is followed by AD 1
        breaks.push_back(DateToJulianDay(static_cast<int16_t>(year), 1, 1, 0));
    }
    // The corrections hold for 0 <= T <= 1: from 1900 January 0.5 to 2000 January 1.5 dynamical time.
    for (const double b : {UniversalTimeOf(2415020, 1899), UniversalTimeOf(2451545, 2000)})
        breaks.push_back(b);
    std::sort(breaks.begin(), breaks.end());
    std::erase_if(breaks, [&](double b) { return b <= from || b > to; });
    return breaks;
}

}  // namespace engine
