// The moments at which the positions of ORX's own series jump: a search for the moment a body
// reaches a longitude must not interpolate across them.
#pragma once

#include <vector>

#include "engine/chart.h"

namespace engine {

// The moments (Julian days, Universal Time) in (from, to] at which the ephemeris' longitudes jump,
// in ascending order: a chart at a moment at or after one lies on its later side. ORX's own series
// jump at every new year (the year's Delta T, the twentieth century's year corrections of Jupiter,
// Saturn, Uranus and Pluto) and where those corrections begin and end in dynamical time; the Swiss
// Ephemeris has none.
std::vector<double> SeriesBreaks(Ephemeris ephemeris, double from, double to);

}  // namespace engine
