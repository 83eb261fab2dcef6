// The side panel of the work screen, right of the wheel: the subject's birth data, the house
// system, the position tables of both charts with a glyph legend between them, the two life
// points, the moment's name and place, and the date line with its step marker. Text goes
// through the graphics text device at grid positions; glyphs are placed in pixels.
#pragma once

#include <cstdint>
#include <string>

#include "config/records.h"
#include "engine/chart.h"

namespace chart {

// The pixel row at which the 11 x 11 glyphs of text row r are centred.
int TextRowY(int row);

void ShowSubjectBlock(const data::Birth& birth, int column, int row);
void ShowMomentPlace(const data::Birth& birth, int column, int row);
void ShowHouseSystem(int column, int row);
void DrawLegend(int x, int y0);
void ShowPositionTable(int column, int row, const engine::Chart& chart);

// Degrees and minutes within a sign as the panel shows them: five characters, " 5:07".
std::string DegreesInSignText(double degrees);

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

// Whether the work screen shows the life points; set from YearsPerHouse on every rebuild.
extern bool LifePointsShown;

// Rewrites the life-point row; the angles keep their values when no life point is computed.
void ShowLifePoints(int column, int row, const engine::Chart& natal, const engine::Chart& second,
                    int16_t& angle1, int16_t& angle2);

// The date line of the moment in the moment slot's zone, and "^" under the digit the cursor
// keys change.
void ShowMomentLine(int column, int row, int stepIndex, double moment);

}  // namespace chart
