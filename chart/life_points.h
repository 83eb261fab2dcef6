// The two life points: where they stand at the second chart's moment, and their row in the
// side panel of the work screen.
#pragma once

#include <cstdint>

#include "chart/wheel.h"
#include "engine/chart.h"

namespace chart {

// Where a life point stands: its screen angle in whole degrees, its sign 1..12 and the
// degrees within the sign.
struct LifePoint {
    int16_t screenAngle = 0;
    int sign = 1;
    double degrees = 0;
};

// The two life points of the second chart's moment: the forward point moves from the
// Ascendant counter-clockwise through the natal houses, the backward point clockwise, each
// yearsPerHouse years per house, both starting again after twelve houses.
LifePoint ForwardLifePoint(const engine::Chart& natal, double secondMoment, double yearsPerHouse);
LifePoint BackwardLifePoint(const engine::Chart& natal, double secondMoment, double yearsPerHouse);

// Rewrites the life-point row, and with shown the life points the switches ask for; the angles
// keep their values when no life point is computed.
void ShowLifePoints(const WheelGeometry& w, bool shown, int column, int row, const engine::Chart& natal,
                    const engine::Chart& second, int16_t& angle1, int16_t& angle2);

}  // namespace chart
