#include "chart/life_points.h"

#include <cmath>
#include <string>

#include "chart/glyphs.h"
#include "chart/graphics_text.h"
#include "chart/rounding.h"
#include "chart/side_panel.h"
#include "config/config.h"
#include "util/real48.h"

namespace chart {

namespace {

constexpr double kDaysPerYear = 365.2425;

// How far through house i (to cusp n) the fraction f of the house lies.
LifePoint InHouse(const engine::Chart& natal, int i, int n, double f) {
    const double ci = natal.cusps[static_cast<std::size_t>(i - 1)];
    const double cn = natal.cusps[static_cast<std::size_t>(n - 1)];
    double span = ci - cn;  // minus the house's size, counter-clockwise from ci to cn
    if (span > 0) span -= 360;
    // Within the circle, also for the nonsense a damaged record can give (a loop of
    // subtractions would not end for a huge value).
    double pos = std::fmod(ci - f * span, 360.0);
    if (pos < 0) pos += 360;
    LifePoint p;
    p.screenAngle = static_cast<int16_t>(180 - RoundToInt(natal.cusps[0] - ci + f * span));
    p.sign = TruncToInt(pos) / 30 + 1;
    p.degrees = pos - 30.0 * (p.sign - 1);
    return p;
}

// The age in years at the second moment, within the current cycle through the twelve houses.
double CycleAge(const engine::Chart& natal, double secondMoment, double yearsPerHouse) {
    double age = (secondMoment - natal.moment) / kDaysPerYear;
    if (age < 0) age = 0;
    // One subtraction per cycle, but never more than the age's own size in cycles: a huge
    // age with a tiny YearsPerHouse would otherwise loop for ages.
    const double cycle = 12 * yearsPerHouse;
    if (age >= cycle * 1000) age = std::fmod(age, cycle);
    while (cycle <= age) age -= cycle;
    return age;
}

}  // namespace

LifePoint ForwardLifePoint(const engine::Chart& natal, double secondMoment, double yearsPerHouse) {
    const double h = CycleAge(natal, secondMoment, yearsPerHouse) / yearsPerHouse + 1;
    const int i = TruncToInt(h);
    const int n = i + 1 == 13 ? 1 : i + 1;
    return InHouse(natal, i, n, h - std::trunc(h));
}

LifePoint BackwardLifePoint(const engine::Chart& natal, double secondMoment, double yearsPerHouse) {
    const double h = 13 - CycleAge(natal, secondMoment, yearsPerHouse) / yearsPerHouse;
    int i = TruncToInt(h);
    if (i == 13) i = 1;
    const int n = i + 1 == 13 ? 1 : i + 1;
    return InHouse(natal, i, n, h - std::trunc(h));
}

void ShowLifePoints(const WheelGeometry& w, bool shown, int c, int r, const engine::Chart& natal,
                    const engine::Chart& second, int16_t& angle1, int16_t& angle2) {
    const int y = TextRowY(w, r);
    WriteAt(c, r, std::string(11, ' '));
    WriteAt(c + 12, r, std::string(10, ' '));
    DrawGlyph11(8 * c, y, TableSignGlyphs[0], w.BackColour);
    DrawGlyph11(8 * (c + 14), y, TableSignGlyphs[0], w.BackColour);
    DrawGlyph7(8 * (c + 9) + 3, y, LifePointGlyphs[1], w.BackColour);
    DrawGlyph7(8 * (c + 11) + 1, y, LifePointGlyphs[2], w.BackColour);

    const config::ConfigRecord& config = *config::ConfigPointer();
    const double years = util::ToDouble(config.YearsPerHouse);
    if (!shown || !(years > 0)) return;
    if (config.LifePointSwitches > 1) {
        const LifePoint p = ForwardLifePoint(natal, second.moment, years);
        angle1 = p.screenAngle;
        WriteAt(c + 3, r, DegreesInSignText(p.degrees));
        DrawGlyph11(8 * c, y, TableSignGlyphs[static_cast<std::size_t>(p.sign)], w.ForeColour);
        DrawGlyph7(8 * (c + 9) + 3, y, LifePointGlyphs[1], w.ForeColour);
    }
    if (config.LifePointSwitches & 1) {
        const LifePoint p = BackwardLifePoint(natal, second.moment, years);
        angle2 = p.screenAngle;
        WriteAt(c + 17, r, DegreesInSignText(p.degrees));
        DrawGlyph11(8 * (c + 14), y, TableSignGlyphs[static_cast<std::size_t>(p.sign)], w.ForeColour);
        DrawGlyph7(8 * (c + 11) + 1, y, LifePointGlyphs[2], w.ForeColour);
    }
}

}  // namespace chart
