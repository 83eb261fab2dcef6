// The wheel's geometry, angles, the crowding of natal bodies, the Moon's phase glyph and
// the incremental redraw of the second chart.
#include "chart/wheel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chart/glyphs.h"
#include "chart/tests/chart_fixture.h"
#include "chart/work_screen.h"

namespace {

using namespace chart;
using chart_test::GraphicsTest;

struct GeometryCase {
    platform::Adapter adapter;
    uint16_t wheelScale;
    WheelGeometry expected;
};

TEST_F(GraphicsTest, WheelGeometryFollowsScreenAspectRatioAndScale) {
    const auto g = [](int16_t maxX, int16_t maxY, int16_t cx, int16_t cy, int16_t top, int16_t bottom,
                      int16_t sep, int16_t wheel, double yScale, int16_t outer, int16_t ringOut,
                      int16_t ringIn, int16_t sign, int16_t natal, int16_t hub) {
        WheelGeometry w;
        w.ScreenMaxX = maxX, w.ScreenMaxY = maxY, w.CentreX = cx, w.CentreY = cy, w.PanelTop = top;
        w.PanelBottom = bottom, w.SeparatorX = sep, w.WheelRadius = wheel, w.YScale = yScale;
        w.OuterGlyphRadius = outer, w.RingOuterRadius = ringOut, w.RingInnerRadius = ringIn;
        w.SignGlyphRadius = sign, w.NatalGlyphRadius = natal, w.HubRadius = hub;
        return w;
    };
    const GeometryCase cases[] = {
        {platform::Adapter::kVga, 100,
         g(639, 479, 219, 239, 17, 462, 437, 217, 1.0, 207, 187, 159, 173, 149, 19)},
        // EGA pixels are taller than wide: the radius grows by 10000 / 7292 and the wheel is
        // flattened by the same ratio, so it stays round on the monitor.
        {platform::Adapter::kEga, 100,
         g(639, 349, 219, 174, 11, 338, 437, 223, 0.7292, 213, 193, 164, 178, 154, 20)},
        // Half the size and flattened to a quarter of the height, or half as wide and as high.
        {platform::Adapter::kVga, 50, g(639, 479, 219, 239, 17, 462, 437, 108, 0.5, 98, 78, 66, 72, 56, 8)},
        {platform::Adapter::kVga, 200, g(639, 479, 219, 239, 17, 462, 437, 108, 2.0, 98, 78, 66, 72, 56, 8)},
    };
    for (const GeometryCase& c : cases) {
        Start(c.adapter);
        config::ConfigPointer()->WheelScale.set(c.wheelScale);
        ComputeWheelGeometry(screen.wheel);
        ComputeRingRadii(screen.wheel);
        const WheelGeometry& w = screen.wheel;
        const WheelGeometry& e = c.expected;
        SCOPED_TRACE(testing::Message()
                     << "height " << platform::GetMaxY() + 1 << ", scale " << c.wheelScale);
        EXPECT_EQ(w.ScreenMaxX, e.ScreenMaxX);
        EXPECT_EQ(w.ScreenMaxY, e.ScreenMaxY);
        EXPECT_EQ(w.CentreX, e.CentreX);
        EXPECT_EQ(w.CentreY, e.CentreY);
        EXPECT_EQ(w.PanelTop, e.PanelTop);
        EXPECT_EQ(w.PanelBottom, e.PanelBottom);
        EXPECT_EQ(w.SeparatorX, e.SeparatorX);
        EXPECT_EQ(w.WheelRadius, e.WheelRadius);
        EXPECT_NEAR(w.YScale, e.YScale, 1e-9);
        EXPECT_EQ(w.OuterGlyphRadius, e.OuterGlyphRadius);
        EXPECT_EQ(w.RingOuterRadius, e.RingOuterRadius);
        EXPECT_EQ(w.RingInnerRadius, e.RingInnerRadius);
        EXPECT_EQ(w.SignGlyphRadius, e.SignGlyphRadius);
        EXPECT_EQ(w.NatalGlyphRadius, e.NatalGlyphRadius);
        EXPECT_EQ(w.HubRadius, e.HubRadius);
    }
}

engine::Chart ChartWithFirstCusp(double cusp1) {
    engine::Chart c;
    for (int i = 0; i < 12; ++i) c.cusps[static_cast<std::size_t>(i)] = std::fmod(cusp1 + 30 * i, 360);
    c.ascendant = cusp1;
    c.mediumCoeli = std::fmod(cusp1 + 270, 360);
    // Bodies 30 degrees apart do not crowd each other.
    for (int i = 0; i < engine::kBodyCount; ++i)
        c.bodies[static_cast<std::size_t>(i)] = std::fmod(5 + 30.0 * i, 360);
    return c;
}

TEST_F(GraphicsTest, TheFirstCuspLiesLeftAndLongitudesIncreaseCounterClockwise) {
    const engine::Chart natal = ChartWithFirstCusp(100);
    const auto at = [&](double longitude) {
        return WheelPoint(screen.wheel, 100, ScreenAngle(longitude, natal));
    };
    EXPECT_EQ(at(100), (Point{219 - 100, 239}));
    EXPECT_EQ(at(190), (Point{219, 239 + 100})) << "a quarter on, below the centre";
    EXPECT_EQ(at(280), (Point{219 + 100, 239}));
    EXPECT_EQ(at(10), (Point{219, 239 - 100})) << "a quarter back, the tenth house's side, above";
}

// Whether the 11 x 11 (n = 11) or 15 x 15 (n = 15, upright) glyph stands exactly at (x, y):
// its set bits in the colour, its clear bits not.
template <typename Glyph>
bool DrawnAt(const Glyph& g, int n, int x, int y, int colour) {
    const int half = n / 2;
    for (int i = 0; i < n; ++i)
        for (int b = 0; b < n; ++b) {
            const bool set = (g[static_cast<std::size_t>(i)] >> b) & 1;
            if ((platform::GetPixel(x + half - b, y - half + i) == colour) != set) return false;
        }
    return true;
}

TEST_F(GraphicsTest, NatalGlyphsTicksAndSignsStandWhereTheWheelPutsThem) {
    engine::Chart natal = ChartWithFirstCusp(0);
    // Every body halfway between two cusps and alone: 11 pixels inside the natal radius.
    for (int i = 0; i < engine::kBodyCount; ++i) natal.bodies[static_cast<std::size_t>(i)] = 15 + 30.0 * i;
    platform::ClearDevice();
    DrawNatalWheel(screen.wheel, screen.drawn, natal);
    const double sunAngle = ScreenAngle(15, natal);
    EXPECT_EQ(sunAngle, 195);
    const Point sun = WheelPoint(screen.wheel, screen.wheel.NatalGlyphRadius - 11, sunAngle);
    EXPECT_TRUE(DrawnAt(PointGlyphs[2], 11, sun.x, sun.y, 15));
    const Point mercury =
        WheelPoint(screen.wheel, screen.wheel.NatalGlyphRadius - 11, ScreenAngle(75, natal));
    EXPECT_TRUE(DrawnAt(PointGlyphs[4], 11, mercury.x, mercury.y, 15));
    // The tick runs from the inner ring 5 pixels inwards (11 div 2), its ends truncated.
    const double t = sunAngle * M_PI / 180;
    for (const int r : {154, 159}) {
        const int x = 219 + static_cast<int>(std::trunc(r * std::cos(t)));
        const int y = 239 - static_cast<int>(std::trunc(r * std::sin(t)));
        EXPECT_EQ(platform::GetPixel(x, y), 15) << r;
    }
    // Aries in the middle of its sign, upright.
    const Point aries = WheelPoint(screen.wheel, screen.wheel.SignGlyphRadius, 195);
    EXPECT_TRUE(DrawnAt(WheelSignGlyphs[1], 15, aries.x, aries.y, 15));
    // The Ascendant's line: horizontal from the centre to the left, ending in a small circle
    // that touches the inner ring.
    for (int x = 219 - 153; x <= 219; ++x) EXPECT_EQ(platform::GetPixel(x, 239), 15) << x;
    EXPECT_EQ(platform::GetPixel(219 - 153 - 4 - 3, 239), 15) << "the circle's left edge";
}

struct CrowdingCase {
    const char* what;
    double first, second;
    int firstPushed, secondPushed;
};

TEST(Crowding, LaterBodiesOfAClusterArePushedInwards) {
    const CrowdingCase cases[] = {
        {"same longitude", 50, 50, 11, 22},
        {"8 degrees apart", 50, 58, 11, 11},
        {"7 degrees apart", 50, 57, 11, 15},
        {"1 degree apart", 50, 49, 11, 21},
        {"across 0 degrees", 359.7, 0.2, 11, 22},
        {"359.5 rounds to 360 and reads degree 0", 359.5, 180, 11, 11},
        {"across 0 degrees the other way", 3, 356.4, 11, 15},
    };
    for (const CrowdingCase& c : cases) {
        engine::Chart natal = ChartWithFirstCusp(0);
        // Sun and Moon are the pair; the others stay far away from both.
        for (int i = 2; i < engine::kBodyCount; ++i)
            natal.bodies[static_cast<std::size_t>(i)] = 100 + 8.0 * i;
        natal.bodies[engine::kSun] = c.first;
        natal.bodies[engine::kMoon] = c.second;
        const auto pushed = NatalCrowding(natal);
        EXPECT_EQ(pushed[0], c.firstPushed) << c.what;
        EXPECT_EQ(pushed[1], c.secondPushed) << c.what;
    }
}

TEST(Crowding, EveryBodyWithinSevenDegreesAddsItsWeight) {
    engine::Chart natal = ChartWithFirstCusp(0);
    // Mercury to the node at the same degree: each lands 11 further in than the one before.
    for (int i = 0; i < engine::kBodyCount; ++i) natal.bodies[static_cast<std::size_t>(i)] = 200;
    const auto pushed = NatalCrowding(natal);
    for (int i = 0; i < engine::kBodyCount; ++i) EXPECT_EQ(pushed[static_cast<std::size_t>(i)], 11 * (i + 1));
}

struct PhaseCase {
    double sun, moon;
    std::size_t slot;
};

TEST(MoonPhase, TheCrescentFollowsTheMoonsDistanceBehindTheSun) {
    const PhaseCase cases[] = {
        {100, 90, 0}, {100, 110, 1}, {0, 180, 1}, {0, 180.5, 0}, {10, 350, 0}, {350, 10, 1}, {200, 20.5, 0},
    };
    for (const PhaseCase& c : cases) {
        EXPECT_EQ(MoonPhaseGlyph(c.sun, c.moon), PointGlyphs[c.slot]) << c.sun << " " << c.moon;
    }
}

engine::Chart SecondChartAt(double shift) {
    engine::Chart c = ChartWithFirstCusp(40 + shift);
    for (int i = 0; i < engine::kBodyCount; ++i)
        c.bodies[static_cast<std::size_t>(i)] = std::fmod(17 + 29.0 * i + shift, 360);
    return c;
}

TEST_F(GraphicsTest, TheSecondChartIsRedrawnWithoutATraceOfTheLastOne) {
    const engine::Chart natal = ChartWithFirstCusp(100);
    const auto screenAfter = [&](std::initializer_list<double> shifts) {
        platform::ClearDevice();
        DrawNatalWheel(screen.wheel, screen.drawn, natal);
        for (const double shift : shifts)
            DrawSecondChart(screen.wheel, screen.drawn, natal, SecondChartAt(shift), 20, 250, true, 3);
        std::string shown;
        for (int y = 0; y <= platform::GetMaxY(); ++y)
            for (int x = 0; x <= platform::GetMaxX(); ++x) shown += static_cast<char>(Shown(x, y));
        return shown;
    };
    const std::string stepped = screenAfter({0, 3.5, 61});
    // The memory now holds the moment of shift 61: drawing it again on a fresh wheel erases
    // where it stands (background on background) and draws the same.
    EXPECT_EQ(screenAfter({61}), stepped);
    EXPECT_NE(screenAfter({0}), stepped);
}

// The second chart's glyphs at three o'clock come close to the separator, on the 640 x 350
// screen up to its column: neither drawing them nor erasing them touches the line or the
// panel beyond it.
TEST_F(GraphicsTest, TheWheelNeverTouchesTheSeparator) {
    for (const platform::Adapter adapter : {platform::Adapter::kVga, platform::Adapter::kEga}) {
        SCOPED_TRACE(adapter == platform::Adapter::kVga ? "VGA" : "EGA");
        Start(adapter);
        RebuildWorkScreen(screen);
        const int separator = screen.wheel.SeparatorX;
        const auto panel = [&] {
            std::string pixels;
            for (int y = 0; y <= platform::GetMaxY(); ++y)
                for (int x = separator; x <= platform::GetMaxX(); ++x)
                    pixels += static_cast<char>(platform::GetPixel(x, y));
            return pixels;
        };
        const std::string frame = panel();
        ASSERT_EQ(frame[0], screen.wheel.ForeColour) << "the separator is drawn";
        const auto changed = [&] {
            const std::string now = panel();
            int n = 0;
            for (std::size_t i = 0; i < now.size(); ++i) n += now[i] != frame[i];
            return n;
        };
        // The natal first cusp at 180 degrees: a longitude is its screen angle.
        const engine::Chart natal = ChartWithFirstCusp(180);
        DrawNatalWheel(screen.wheel, screen.drawn, natal);
        EXPECT_EQ(changed(), 0) << "the natal wheel";
        screen.drawn = {};  // the first drawing of a run erases at angle 0
        for (const double angle : {0.0, 0.0, 1.4, 3.0, 359.0, 356.5, 2.0, 0.0}) {
            engine::Chart second = natal;
            second.bodies.fill(angle);
            second.ascendant = second.mediumCoeli = angle;
            DrawSecondChart(screen.wheel, screen.drawn, natal, second, 0, 0, true, 3);
            EXPECT_EQ(changed(), 0) << "pixels of the separator or the panel, the second chart at " << angle;
        }
        // On the 640 x 350 screen a glyph's 11-pixel box at angle 0 reaches the separator's column.
        if (adapter == platform::Adapter::kEga) {
            EXPECT_EQ(WheelPoint(screen.wheel, screen.wheel.OuterGlyphRadius, 0).x + 5, separator);
        }
    }
}

TEST_F(GraphicsTest, TheSecondChartRemembersWhereItDrew) {
    const engine::Chart natal = ChartWithFirstCusp(100);
    engine::Chart second = SecondChartAt(0);
    second.bodies[engine::kSun] = 100.6;
    second.ascendant = 10.4;
    second.cusps[9] = 280.5;
    SecondChartMemory& m = screen.drawn;
    m.markers = {7, 8};
    DrawSecondChart(screen.wheel, screen.drawn, natal, second, 30, 40, true, 2);
    EXPECT_EQ(m.points[0], 181);
    EXPECT_EQ(m.points[11], 90);
    EXPECT_EQ(m.cusps[9], 361) << "rounded, not reduced";
    EXPECT_EQ(m.markers[0], 30);
    EXPECT_EQ(m.markers[1], 8) << "the backward marker is off and keeps its angle";
    // The Sun's glyph stands at the outer glyph radius with a tick pair outside the ring.
    const Point glyph = WheelPoint(screen.wheel, screen.wheel.OuterGlyphRadius, 181);
    const Point tick = WheelPoint(screen.wheel, screen.wheel.RingOuterRadius + 2, 181);
    EXPECT_EQ(Shown(glyph.x, glyph.y), 15) << "the Sun's centre dot";
    EXPECT_EQ(Shown(tick.x, tick.y), 15);
}

}  // namespace
