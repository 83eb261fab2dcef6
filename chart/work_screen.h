// The work screen: the subject's natal wheel with the chart of a second moment around it,
// the aspect disc and the side panel, and the key loop that moves the moment through time
// in steps from one minute to a thousand years.
#pragma once

#include <array>
#include <cstdint>

#include "config/records.h"
#include "engine/chart.h"

namespace chart {

inline constexpr int kStepCount = 18;

// Steps in days by index; the index is also the column of the date line, counted from its
// first character, under which the marker "^" stands. Indexes of the date line's separators
// (4, 7, 10, 11, 12, 15) are never used and hold 0.
extern const std::array<double, kStepCount> StepTable;

// The step kept from one opening of the work screen to the next.
extern uint16_t StepIndex;
extern double Step;

// The next finer step index (Right; from the minute it wraps to the thousand years) and the
// next coarser one (Left).
int FinerStepIndex(int index);
int CoarserStepIndex(int index);

// The computer clock's time in Universal Time, by the location slot's zone.
double PresentMoment();

// What the work screen draws from: both charts and the moment shown.
struct WorkScreenCharts {
    engine::Chart NatalChart;
    engine::Chart SecondChart;
    double MomentShown = 0;
    int16_t LifePointAngle1 = 0, LifePointAngle2 = 0;
};

// Once graphics mode is on: drawing and background colour from the configuration, and the
// wheel's geometry.
void SetUpWorkScreenGraphics();
// The screen frame: border, separator, the lines between the panel's blocks.
void DrawScreenFrame();
// Clears the screen, draws the frame and the ring radii of a new layout.
void RebuildWorkScreen();
// Everything on a rebuilt screen: panel, natal wheel, second chart's table and the aspect disc.
void FullRedraw(WorkScreenCharts& charts, const config::Birth& subject, const config::Birth& moment);
// The second chart at charts.MomentShown: recomputed, its table, the life points and its
// glyphs around the wheel redrawn.
void RedrawSecondChart(WorkScreenCharts& charts);

// Called by the main menu with key "T" once the moment slot holds the location and the
// clock's moment; returns on Esc with key set to Esc.
void WorkScreen(char& key);

}  // namespace chart
