// The transit windows over the work screen: the aspects of the second moment's bodies to the natal
// points, and the exact moments of a span around it, from which a moment can be taken.
#pragma once

#include "config/records.h"
#include "engine/chart.h"

namespace chart {

// The aspects of the second chart's bodies to the natal points, by the configuration's orbs, in a
// framed list over the screen, each aspect's name in its colour on the disc of discColour; "Z" goes on to the
// exact moments. Esc leaves the screen as it was. True, with moment set, when a moment was chosen among the
// exact moments.
bool ShowTransitAspects(const engine::Chart& natal, const engine::Chart& second, const config::Birth& place,
                        int discColour, double& moment);

// The exact moments of all transit aspects to the natal points in a span around moment (a year at
// first; "+" and "-" widen and narrow it, up to a hundred years), listed by date from the first one
// after moment. Enter takes the highlighted one into moment (true); Esc changes nothing.
bool ChooseExactTransit(const engine::Chart& natal, const engine::Chart& second, const config::Birth& place,
                        int discColour, double& moment);

}  // namespace chart
