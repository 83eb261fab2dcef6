// The chart wheel on the left of the work screen: the subject's natal chart as a ring of
// signs with house lines and body glyphs, and the chart of a second moment around it,
// redrawn incrementally by drawing its previous glyphs again in the background colour.
#pragma once

#include <array>
#include <cstdint>

#include "chart/glyphs.h"
#include "engine/chart.h"

namespace chart {

// The wheel's place and size, computed from the screen when the work screen opens.
struct WheelGeometry {
    int16_t ScreenMaxX = 0, ScreenMaxY = 0;
    int16_t CentreX = 0, CentreY = 0;
    int16_t PanelTop = 0, PanelBottom = 0;
    int16_t SeparatorX = 0;  // the vertical line between wheel and tables
    int16_t WheelRadius = 0;
    double YScale = 1;                                 // vertical scale of every wheel coordinate
    int16_t OuterGlyphRadius = 0;                      // the second chart's glyphs
    int16_t RingOuterRadius = 0, RingInnerRadius = 0;  // the sign ring
    int16_t SignGlyphRadius = 0;
    int16_t NatalGlyphRadius = 0;  // natal glyphs of bodies that do not crowd
    int16_t HubRadius = 0;         // the small circle at the centre
    int16_t ForeColour = 15, BackColour = 0;
};

// Every field up to OuterGlyphRadius, from the graphics mode, its aspect ratio and the
// configuration's WheelScale; once per opening, after graphics mode is entered.
void ComputeWheelGeometry(WheelGeometry& w);
// RingOuterRadius to HubRadius; on every rebuild of the layout.
void ComputeRingRadii(WheelGeometry& w);

// Screen angle in degrees of an ecliptic longitude: the natal first cusp lies on the left
// (180 degrees) and longitudes increase counter-clockwise.
double ScreenAngle(double longitude, const engine::Chart& natal);

struct Point {
    int x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};
// The wheel point at radius r and screen angle theta (degrees), rounded to pixels.
Point WheelPoint(const WheelGeometry& w, double r, double theta);

// The waning or waxing crescent for the Moon's distance behind the Sun.
const Glyph11& MoonPhaseGlyph(double sun, double moon);

// What the last DrawSecondChart drew, in whole degrees of screen angle: the 13 points, the
// 12 cusps and the two life-point markers. The work screen keeps it for the whole run, from
// one opening to the next; zero at its start.
struct SecondChartMemory {
    std::array<int16_t, 13> points{};
    std::array<int16_t, 12> cusps{};
    std::array<int16_t, 2> markers{};
    // The Moon's glyph of the last wheel drawing, natal or second: the legend shows it, and the
    // next drawing of the second chart erases its Moon with it.
    const Glyph11* moon = &PointGlyphs[3];
};
// The natal wheel; its Moon's glyph is noted in drawn.
void DrawNatalWheel(const WheelGeometry& w, SecondChartMemory& drawn, const engine::Chart& natal);

// The second chart around the wheel: what drawn notes is erased, the new chart drawn and noted.
void DrawSecondChart(const WheelGeometry& w, SecondChartMemory& drawn, const engine::Chart& natal,
                     const engine::Chart& second, int16_t lifePoint1, int16_t lifePoint2,
                     bool lifePointsShown, uint8_t lifePointSwitches);

// The crowding of the natal bodies: for each body 1..11 in order, how far it is pushed
// inwards (its glyph lies that many pixels inside NatalGlyphRadius).
std::array<int, engine::kBodyCount> NatalCrowding(const engine::Chart& natal);

}  // namespace chart
