/*
 * Draws through the platform's graphics calls, then reads the pixel buffer back and compares it
 * with hand-computed coordinates, geometric bounds or a slower way of drawing the same shape. The
 * fixture enters VGA graphics before a test body runs, and a test that needs EGA enters again.
 * Drawn pixels are collected as sets of absolute points in which colour 0 counts as undrawn, while
 * the drawing calls take coordinates relative to the viewport, so the two agree only while the
 * viewport starts at the screen's corner. The graphics state lives behind free functions and
 * outlasts a test, which is why the tests start from a reset or from InitMachine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/internal.h"

namespace {

using platform::Adapter;
using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

// Absolute coordinates of every pixel that is not colour 0, in a rectangle or on the screen.
PointSet DrawnIn(int x1, int y1, int x2, int y2) {
    // The rectangle is cut to the screen before reading, because the buffer holds one byte per
    // pixel in rows of GraphicsWidth() and an x beyond the row would read a neighbouring row. A
    // rectangle wholly off the screen gives an empty set.
    PointSet s;
    const uint8_t* p = platform::GraphicsPixels();
    for (int y = std::max(0, y1); y <= std::min(y2, platform::GraphicsHeight() - 1); ++y)
        for (int x = std::max(0, x1); x <= std::min(x2, platform::GraphicsWidth() - 1); ++x)
            if (p[y * platform::GraphicsWidth() + x]) s.insert({x, y});
    return s;
}
PointSet Drawn() {
    return DrawnIn(0, 0, platform::GraphicsWidth() - 1, platform::GraphicsHeight() - 1);
}

// The drawn pixels as offsets from (cx, cy).
PointSet Offsets(int cx, int cy) {
    // Offsets from a shape's centre let symmetry be tested by flipping signs or swapping the two
    // numbers.
    PointSet s;
    for (auto [x, y] : Drawn()) s.insert({x - cx, y - cy});
    return s;
}

// Enter() asks DetectGraph for the driver and mode, so it suits VGA and EGA; for CGA the detected
// pair is one that InitGraph refuses, and the assertion would fail. A test may call Enter() again
// to change adapter, which starts from a fresh reset.
class Graphics : public ::testing::Test {
  protected:
    void Enter(Adapter adapter) {
        platform::internal::ResetGraphics(adapter);
        int16_t driver = 0, mode = 0;
        platform::DetectGraph(driver, mode);
        platform::InitGraph(driver, mode);
        ASSERT_EQ(platform::GraphResult(), platform::kGraphicsOk);
    }
    void SetUp() override { Enter(Adapter::kVga); }
    void Clear() { platform::ClearDevice(); }
    // The pixels of one line inside its bounding box.
    PointSet LineInBox(int x1, int y1, int x2, int y2) {
        // Clearing first leaves this line as the sole content of the screen. ClearDevice also puts
        // the viewport back to the full screen, so the coordinates given to Line match the
        // absolute ones DrawnIn reads. Pixels outside the box go unnoticed here; DrawLine checks
        // for those.
        Clear();
        platform::Line(x1, y1, x2, y2);
        return DrawnIn(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    }
    // The pixels of one line, which must all lie in its bounding box.
    PointSet DrawLine(int x1, int y1, int x2, int y2) {
        // The box is part of the screen, so if the box holds as many drawn pixels as the whole
        // buffer, none lie outside it. The check is an EXPECT because an ASSERT cannot be used in
        // a function that returns a value.
        PointSet s = LineInBox(x1, y1, x2, y2);
        const uint8_t* p = platform::GraphicsPixels();
        const auto all = std::count_if(p, p + platform::GraphicsWidth() * platform::GraphicsHeight(),
                                       [](uint8_t c) { return c != 0; });
        EXPECT_EQ(static_cast<std::ptrdiff_t>(s.size()), all) << "pixels outside the line's box";
        return s;
    }
};

// Pairs an adapter with a requested driver and mode. VGA also accepts the EGA driver, but EGA
// refuses the VGA one, and a VGA driver with mode 0 is refused although the adapter is present.
TEST_F(Graphics, DetectionAndInitialisationPerAdapter) {
    struct Case {
        Adapter adapter;
        int16_t driver, mode;
        int16_t result;
        int max_x, max_y;  // after a successful InitGraph
    };
    const Case cases[] = {
        {Adapter::kVga, platform::kDriverVga, platform::kModeVgaHi, platform::kGraphicsOk, 639, 479},
        {Adapter::kVga, platform::kDriverEga, platform::kModeEgaHi, platform::kGraphicsOk, 639, 349},
        {Adapter::kEga, platform::kDriverEga, platform::kModeEgaHi, platform::kGraphicsOk, 639, 349},
        {Adapter::kEga, platform::kDriverVga, platform::kModeVgaHi, platform::kGraphicsNotDetected, 0, 0},
        {Adapter::kCga, platform::kDriverCga, 0, platform::kGraphicsNotDetected, 0, 0},
        {Adapter::kCga, platform::kDriverEga, platform::kModeEgaHi, platform::kGraphicsNotDetected, 0, 0},
        {Adapter::kVga, platform::kDriverVga, 0, platform::kGraphicsNotDetected, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "adapter " << static_cast<int>(c.adapter) << " driver " << c.driver
                                        << " mode " << c.mode);
        platform::internal::ResetGraphics(c.adapter);
        // Read after the reset and before InitGraph, so that a refused mode can be shown to leave
        // the screen size as it was.
        const int max_x = platform::GetMaxX(), max_y = platform::GetMaxY();
        platform::InitGraph(c.driver, c.mode);
        EXPECT_EQ(platform::GraphResult(), c.result);
        EXPECT_EQ(platform::GraphResult(), platform::kGraphicsOk);  // reading resets it
        EXPECT_EQ(platform::GraphicsActive(), c.result == platform::kGraphicsOk);
        if (c.result == platform::kGraphicsOk) {
            EXPECT_EQ(platform::GetMaxX(), c.max_x);
            EXPECT_EQ(platform::GetMaxY(), c.max_y);
        } else {  // nothing changed
            EXPECT_EQ(platform::GetMaxX(), max_x);
            EXPECT_EQ(platform::GetMaxY(), max_y);
        }
        EXPECT_EQ(platform::GraphicsWidth(), platform::GetMaxX() + 1);
        EXPECT_EQ(platform::GraphicsHeight(), platform::GetMaxY() + 1);
    }
    struct Detected {
        Adapter adapter;
        int16_t driver, mode;
    };
    // Detection still names a driver for CGA, although the table above shows that InitGraph then
    // reports it as not detected. The caller learns of the failure from GraphResult, not from
    // DetectGraph.
    for (const Detected d : {Detected{Adapter::kVga, platform::kDriverVga, platform::kModeVgaHi},
                             Detected{Adapter::kEga, platform::kDriverEga, platform::kModeEgaHi},
                             Detected{Adapter::kCga, platform::kDriverCga, 0}}) {
        platform::internal::ResetGraphics(d.adapter);
        // Starting from -1, which is none of the expected values, shows that DetectGraph writes
        // both outputs.
        int16_t driver = -1, mode = -1;
        platform::DetectGraph(driver, mode);
        EXPECT_EQ(driver, d.driver);
        EXPECT_EQ(mode, d.mode);
    }
}

TEST_F(Graphics, AspectRatioIsPixelWidthOverHeight) {
    uint16_t xasp = 0, yasp = 0;
    platform::GetAspectRatio(xasp, yasp);
    EXPECT_EQ(xasp, 10000);
    EXPECT_EQ(yasp, 10000);
    Enter(Adapter::kEga);
    platform::GetAspectRatio(xasp, yasp);
    // The ratio is 0.00625 / 0.0085714 = 0.72917, which scaled by 10000 rounds to 7292. With 480
    // rows the same formula gives exactly 1, hence the 10000 on VGA.
    EXPECT_EQ(xasp, 7292);  // (4 / 640) / (3 / 350)
    EXPECT_EQ(yasp, 10000);
}

// Moves the settings away from their defaults and then calls InitGraph again without CloseGraph,
// so the reset has to come from InitGraph itself. Palette entry 0 is part of it: SetBkColor(4) had
// changed it to 4.
TEST_F(Graphics, InitGraphResetsTheDrawingState) {
    platform::SetColor(3);
    platform::SetBkColor(4);
    platform::SetLineStyle(true, 0x1234);
    platform::SetViewPort(10, 10, 100, 100, false);
    platform::MoveTo(5, 6);
    platform::PutPixel(1, 1, 9);
    platform::InitGraph(platform::kDriverVga, platform::kModeVgaHi);
    EXPECT_EQ(platform::GetColor(), 15);
    EXPECT_EQ(platform::GetBkColor(), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(platform::PaletteEntry(i), i);
    EXPECT_FALSE(platform::GetLineSettings().user_pattern);
    EXPECT_EQ(platform::GetLineSettings().pattern, 0xFFFF);
    const platform::ViewPort v = platform::GetViewSettings();
    EXPECT_EQ((std::vector<int>{v.x1, v.y1, v.x2, v.y2}), (std::vector<int>{0, 0, 639, 479}));
    EXPECT_TRUE(v.clip);
    EXPECT_EQ(platform::GetX(), 0);
    EXPECT_EQ(platform::GetY(), 0);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(Graphics, NothingIsDrawnOutsideGraphicsMode) {
    platform::CloseGraph();
    EXPECT_FALSE(platform::GraphicsActive());
    platform::PutPixel(1, 1, 15);
    platform::Line(0, 0, 100, 100);
    platform::Circle(200, 200, 50);
    platform::OutText("A");
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(platform::GetPixel(1, 1), 0);
}

TEST_F(Graphics, PixelsAndBackgroundColour) {
    platform::PutPixel(10, 20, 7);
    // 0x1C is 28, and its low four bits are 12. PutPixel masks an excess colour like this, whereas
    // SetColor and SetBkColor ignore one outside 0 to 15, as the end of this test checks.
    platform::PutPixel(11, 20, 0x1C);  // only the low four bits address the palette
    EXPECT_EQ(platform::GetPixel(10, 20), 7);
    EXPECT_EQ(platform::GetPixel(11, 20), 12);
    EXPECT_EQ(platform::GetPixel(-1, 0), 0);
    EXPECT_EQ(platform::GetPixel(640, 0), 0);

    // The background colour is what palette entry 0 shows; pixels keep their index.
    const uint64_t before = platform::GraphicsGeneration();
    platform::SetBkColor(1);
    EXPECT_GT(platform::GraphicsGeneration(), before);
    EXPECT_EQ(platform::GetBkColor(), 1);
    EXPECT_EQ(platform::PaletteEntry(0), 1);
    EXPECT_EQ(platform::PaletteEntry(1), 1);
    EXPECT_EQ(platform::GetPixel(10, 20), 7);
    platform::ClearDevice();
    EXPECT_EQ(platform::GetPixel(10, 20), 0);
    EXPECT_EQ(platform::GetBkColor(), 1);
    platform::SetBkColor(16);  // not a colour: ignored
    platform::SetColor(-1);
    EXPECT_EQ(platform::GetBkColor(), 1);
    EXPECT_EQ(platform::GetColor(), 15);
}

TEST_F(Graphics, LinesOfEveryDirection) {
    struct Case {
        int x1, y1, x2, y2;
        PointSet expected;
    };
    // The expected sets fix the rounding exactly. From (0,0) to (4,2) the true y at x = 1 is 0.5
    // and becomes 1, and at x = 3 it is 1.5 and becomes 2.
    const Case cases[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {1, 4, 4, 1, {{1, 4}, {2, 3}, {3, 2}, {4, 1}}},
        // Halves round away from the end with the smaller major coordinate.
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
        {0, 10, 6, 8, {{0, 10}, {1, 10}, {2, 9}, {3, 9}, {4, 9}, {5, 8}, {6, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        EXPECT_EQ(DrawLine(c.x1, c.y1, c.x2, c.y2), c.expected);
        // Swapping the endpoints must give the same pixels, so the rounding of halves may not
        // depend on which end is passed first. A line can then be erased by redrawing it from the
        // other end.
        EXPECT_EQ(DrawLine(c.x2, c.y2, c.x1, c.y1), c.expected);
    }
}

TEST_F(Graphics, RandomLinesAreSymmetricConnectedAndEndAtBothPoints) {
    // The fixed seed repeats the same 300 lines on a given standard library, so a failure can be
    // reproduced.
    std::mt19937 rng(4711);
    std::uniform_int_distribution<int> x(0, 639), y(0, 479);
    for (int n = 0; n < 300; ++n) {
        const int x1 = x(rng), y1 = y(rng), x2 = x(rng), y2 = y(rng);
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
        const PointSet forward = LineInBox(x1, y1, x2, y2);
        ASSERT_EQ(LineInBox(x2, y2, x1, y1), forward);
        EXPECT_TRUE(forward.count({x1, y1}));
        EXPECT_TRUE(forward.count({x2, y2}));
        // One pixel per step of the major axis, each within one of the true line.
        const int dx = x2 - x1, dy = y2 - y1, major = std::max(std::abs(dx), std::abs(dy));
        ASSERT_EQ(forward.size(), static_cast<std::size_t>(major + 1));
        for (auto [px, py] : forward) {
            // Divided by the major length, the cross product is the pixel's distance from the true
            // line along the minor axis, so the bound allows half a pixel. For (0,0) to (4,2),
            // pixel (1,1) gives 1 * 2 - 1 * 4 = -2, and the limit is 0.5 * 4 = 2: a tie just
            // passes. The small addend absorbs floating-point error.
            const double cross = static_cast<double>(px - x1) * dy - static_cast<double>(py - y1) * dx;
            EXPECT_LE(std::abs(cross), 0.5 * major + 1e-9);
        }
    }
}

TEST_F(Graphics, LineStylePatternStartsAtTheFirstEndpoint) {
    // The pattern is read from its highest bit at the first endpoint, so 0xAAAA draws the first
    // pixel and then every second one. Over x = 10 to 41 that is the even columns from the left
    // and the odd ones from the right; unlike a solid line, a patterned one depends on its
    // direction.
    platform::SetLineStyle(true, 0xAAAA);
    EXPECT_TRUE(platform::GetLineSettings().user_pattern);
    EXPECT_EQ(platform::GetLineSettings().pattern, 0xAAAA);
    PointSet even, odd_from_right;
    for (int x = 10; x <= 41; x += 2) even.insert({x, 5});
    for (int x = 41; x >= 10; x -= 2) odd_from_right.insert({x, 5});
    EXPECT_EQ(DrawLine(10, 5, 41, 5), even);
    EXPECT_EQ(DrawLine(41, 5, 10, 5), odd_from_right);
    // Steep line: counted along y. 0xF000 draws four pixels of every sixteen.
    platform::SetLineStyle(true, 0xF000);
    PointSet dashes;
    for (int k = 0; k <= 40; ++k)
        if (k % 16 < 4) dashes.insert({100, 200 + k});
    EXPECT_EQ(DrawLine(100, 200, 100, 240), dashes);
    // With the first argument false the pattern is ignored: a zero pattern still gives a solid
    // line of ten pixels.
    platform::SetLineStyle(false, 0x0000);
    EXPECT_EQ(DrawLine(0, 0, 9, 0).size(), 10u);
}

TEST_F(Graphics, LineToMovesThePositionAndRectangleUsesTheStyle) {
    platform::MoveTo(10, 10);
    platform::LineTo(20, 10);
    EXPECT_EQ(platform::GetX(), 20);
    EXPECT_EQ(platform::GetY(), 10);
    platform::LineTo(20, 15);
    // The first line covers x = 10 to 20, 11 pixels. The second covers y = 10 to 15, six pixels,
    // but shares the corner (20,10), so it adds five.
    EXPECT_EQ(Drawn().size(), 11u + 5u);
    platform::Line(0, 0, 5, 5);
    EXPECT_EQ(platform::GetX(), 20);

    Clear();
    platform::Rectangle(30, 40, 60, 50);
    PointSet border;
    for (int x = 30; x <= 60; ++x) border.insert({x, 40}), border.insert({x, 50});
    for (int y = 40; y <= 50; ++y) border.insert({30, y}), border.insert({60, y});
    EXPECT_EQ(Drawn(), border);
    Clear();
    // A pattern without set bits draws nothing, so an empty screen shows that Rectangle draws its
    // sides in the current line style.
    platform::SetLineStyle(true, 0x0000);
    platform::Rectangle(30, 40, 60, 50);
    EXPECT_TRUE(Drawn().empty());
}

// Looks for a 2 x 2 block of drawn pixels. A curve one pixel thick has none, so a hit means a
// doubled or thickened stretch.
bool HasFilled2x2(const PointSet& s) {
    for (auto [x, y] : s)
        if (s.count({x + 1, y}) && s.count({x, y + 1}) && s.count({x + 1, y + 1})) return true;
    return false;
}

TEST_F(Graphics, CirclesAreRoundOnBothAdapters) {
    for (int r : {0, 1, 2, 3, 7, 10, 19, 50, 100, 159, 187, 217}) {
        SCOPED_TRACE(testing::Message() << "radius " << r);
        Clear();
        platform::SetLineStyle(true, 0x8080);  // circles are always solid
        platform::Circle(320, 240, r);
        const PointSet s = Offsets(320, 240);
        // The swap and the two sign flips together generate all eight octants, so one uneven
        // octant fails. The distance bound keeps pixels within 0.75 of the radius, and the checks
        // that follow require the exact axis points.
        for (auto [dx, dy] : s) {
            EXPECT_TRUE(s.count({dy, dx}));
            EXPECT_TRUE(s.count({-dx, dy}));
            EXPECT_TRUE(s.count({dx, -dy}));
            const double d = std::hypot(dx, dy);
            EXPECT_LT(std::abs(d - r), 0.75);
        }
        EXPECT_TRUE(s.count({r, 0}));
        EXPECT_TRUE(s.count({0, -r}));
        // Radii up to 2 are exempt from the thickness check.
        if (r > 2) {
            EXPECT_FALSE(HasFilled2x2(s));
        }
    }
    Enter(Adapter::kEga);
    platform::Circle(320, 175, 100);
    const PointSet s = Offsets(320, 175);
    EXPECT_TRUE(s.count({100, 0}));
    // EGA pixels are taller than wide, so the vertical radius shrinks by the aspect ratio: 100 *
    // 0.7292 = 72.92, which gives 73. The octant swap no longer holds here, so only the left-right
    // and top-bottom mirrors are checked.
    EXPECT_TRUE(s.count({0, 73}));  // 100 x 0.7292, rounded
    EXPECT_FALSE(s.count({0, 74}) || s.count({0, 72}));
    for (auto [dx, dy] : s) EXPECT_TRUE(s.count({-dx, dy}) && s.count({dx, -dy}));
}

TEST_F(Graphics, EllipsesAndArcs) {
    const int cx = 300, cy = 200, a = 120, b = 45;
    platform::Ellipse(cx, cy, 0, 360, a, b);
    const PointSet full = Offsets(cx, cy);
    for (auto [dx, dy] : full) {
        EXPECT_TRUE(full.count({-dx, dy}) && full.count({dx, -dy}));
        // This is the ellipse equation, equal to 1 on the true curve; the tolerance of 0.05 leaves
        // room for rounding to whole pixels.
        const double e = static_cast<double>(dx) * dx / (a * a) + static_cast<double>(dy) * dy / (b * b);
        EXPECT_NEAR(e, 1.0, 0.05);
    }
    for (Point p : {Point{a, 0}, Point{-a, 0}, Point{0, b}, Point{0, -b}}) EXPECT_TRUE(full.count(p));
    EXPECT_FALSE(HasFilled2x2(full));
    // Every column and every row the ellipse spans holds one of its pixels.
    for (int dx = -a; dx <= a; ++dx)
        EXPECT_TRUE(std::any_of(full.begin(), full.end(), [&](Point p) { return p.first == dx; }));
    for (int dy = -b; dy <= b; ++dy)
        EXPECT_TRUE(std::any_of(full.begin(), full.end(), [&](Point p) { return p.second == dy; }));

    struct Arc {
        int start, end;
        bool (*inside)(int dx, int dy);  // dy downwards
    };
    // Angles run counterclockwise from the right, while dy grows downwards, so 0 to 90 is the
    // upper right quadrant with dy <= 0. A start greater than the end wraps through 0.
    const Arc arcs[] = {
        {0, 90, [](int dx, int dy) { return dx >= 0 && dy <= 0; }},
        {90, 180, [](int dx, int dy) { return dx <= 0 && dy <= 0; }},
        {180, 270, [](int dx, int dy) { return dx <= 0 && dy >= 0; }},
        {270, 360, [](int dx, int dy) { return dx >= 0 && dy >= 0; }},
        {270, 90, [](int dx, int) { return dx >= 0; }},  // through 0 degrees
    };
    for (const Arc& arc : arcs) {
        SCOPED_TRACE(testing::Message() << arc.start << " to " << arc.end);
        Clear();
        platform::Ellipse(cx, cy, arc.start, arc.end, a, b);
        const PointSet part = Offsets(cx, cy);
        std::size_t expected = 0;
        for (auto [dx, dy] : full) expected += arc.inside(dx, dy);
        // An arc may contain only pixels of the full ellipse, so partial and full curves over the
        // same radii overlay exactly.
        for (auto [dx, dy] : part) EXPECT_TRUE(arc.inside(dx, dy) && full.count({dx, dy})) << dx << "," << dy;
        // All of the quadrant but possibly its end points on the axes.
        EXPECT_GE(part.size() + 2, expected);
    }
    // The arc's end points are the axis points of its angles.
    Clear();
    // The size check above tolerates two missing end points, so for this quarter they are required
    // explicitly: (a, 0) at 0 degrees and (0, -b) at 90.
    platform::Ellipse(cx, cy, 0, 90, a, b);
    const PointSet quarter = Offsets(cx, cy);
    EXPECT_TRUE(quarter.count({a, 0}) && quarter.count({0, -b}));
}

TEST_F(Graphics, ViewPortIsRelativeAndClips) {
    platform::MoveTo(7, 7);
    platform::SetViewPort(100, 50, 199, 149, true);
    const platform::ViewPort v = platform::GetViewSettings();
    EXPECT_EQ((std::vector<int>{v.x1, v.y1, v.x2, v.y2}), (std::vector<int>{100, 50, 199, 149}));
    EXPECT_TRUE(v.clip);
    EXPECT_EQ(platform::GetX(), 0);
    EXPECT_EQ(platform::GetY(), 0);

    // Both PutPixel and GetPixel count from the viewport's corner, so (0,0) is the absolute point
    // (100,50) that Drawn() reports.
    platform::PutPixel(0, 0, 15);
    EXPECT_EQ(platform::GetPixel(0, 0), 15);
    EXPECT_EQ(Drawn(), (PointSet{{100, 50}}));
    platform::Line(-50, -50, 300, 300);
    // The centre is at absolute (199,100), on the right edge of the viewport, so the right half of
    // the circle must be cut off.
    platform::Circle(99, 50, 30);
    platform::OutText("Clipped text");
    platform::PutPixel(-1, 5, 15);
    platform::Line(-1000000, 10, 1000000, 10);
    // These endpoints are 4,000,000,000 apart, more than a 32-bit int holds, so a length or
    // difference computed in int would overflow. Clipping also has to work without stepping
    // through the distance pixel by pixel in reasonable time.
    platform::Line(10, -2000000000, 10, 2000000000);
    platform::Line(-20, -5, 300, -5);    // a horizontal run above the viewport
    platform::Line(300, 120, 250, 120);  // and one right of it
    const PointSet s = Drawn();
    EXPECT_FALSE(s.empty());
    for (auto [x, y] : s) EXPECT_TRUE(x >= 100 && x <= 199 && y >= 50 && y <= 149) << x << "," << y;
    EXPECT_TRUE(s.count({199, 60}) && s.count({100, 60}));  // the long line reaches both edges

    // Without clipping drawing leaves the viewport, but never the screen.
    platform::SetViewPort(100, 50, 199, 149, false);
    platform::PutPixel(-1, 0, 15);
    EXPECT_EQ(platform::GetPixel(-1, 0), 15);
    platform::Line(-1000, 0, 1000, 0);
    // With the viewport at x = 100, relative -100 and 539 are the absolute columns 0 and 639, the
    // two edges of the screen.
    EXPECT_EQ(platform::GetPixel(-100, 0), 15);
    EXPECT_EQ(platform::GetPixel(539, 0), 15);

    // ClearViewPort clears only the viewport; invalid viewports are ignored.
    platform::SetViewPort(100, 50, 199, 149, true);
    platform::ClearViewPort();
    for (auto [x, y] : Drawn()) EXPECT_FALSE(x >= 100 && x <= 199 && y >= 50 && y <= 149);
    EXPECT_FALSE(Drawn().empty());
    // The rejected rectangles start left of the screen, end one column or one row past it, or have
    // their x corners reversed. Each call passes clip as false, so a clip flag that is still true
    // shows that no part of the call took effect.
    for (const auto& bad : {std::vector<int>{-1, 0, 10, 10}, std::vector<int>{0, 0, 640, 10},
                            std::vector<int>{0, 0, 10, 480}, std::vector<int>{20, 0, 10, 10}}) {
        platform::SetViewPort(bad[0], bad[1], bad[2], bad[3], false);
        EXPECT_EQ(platform::GetViewSettings().x1, 100);
        EXPECT_TRUE(platform::GetViewSettings().clip);
    }
    platform::ClearDevice();
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(platform::GetViewSettings().x2, 639);
}

TEST_F(Graphics, ImagesSaveAndRestore) {
    // An image takes a 4-byte header plus one byte per pixel: 10 * 5 = 50 here, with the corners
    // in either order. A size that does not fit is reported as 0, so callers must check for it
    // before allocating a buffer.
    EXPECT_EQ(platform::ImageSize(0, 0, 9, 4), 4u + 50u);
    EXPECT_EQ(platform::ImageSize(9, 4, 0, 0), 4u + 50u);
    EXPECT_EQ(platform::ImageSize(120, 172, 519, 307), 4u + 400u * 136u);  // the largest message box
    EXPECT_EQ(platform::ImageSize(0, 0, 639, 479), 0u);                    // over 64 KB

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) platform::PutPixel(50 + x, 60 + y, (x * 7 + y * 3) % 16);
    std::vector<uint8_t> image(platform::ImageSize(50, 60, 89, 89));
    platform::GetImage(50, 60, 89, 89, image.data());
    // The header holds width - 1 and height - 1 as 16-bit numbers, low byte first: 40 x 30 pixels
    // give 39 and 29.
    EXPECT_EQ((std::vector<uint8_t>(image.begin(), image.begin() + 4)), (std::vector<uint8_t>{39, 0, 29, 0}));
    std::vector<uint8_t> before(platform::GraphicsPixels(), platform::GraphicsPixels() + 640 * 480);
    platform::ClearDevice();
    // The viewport must be set after ClearDevice, which resets it. Relative (40,50) plus the
    // corner (10,10) is then (50,60), where the image was taken, so the whole screen can be
    // compared.
    platform::SetViewPort(10, 10, 300, 300, true);  // PutImage is relative to the viewport
    platform::PutImage(40, 50, image.data());
    EXPECT_EQ(std::vector<uint8_t>(platform::GraphicsPixels(), platform::GraphicsPixels() + 640 * 480),
              before);

    // Saving beyond the screen reads colour 0; putting is clipped to the viewport.
    platform::SetViewPort(0, 0, 639, 479, true);
    platform::PutPixel(639, 479, 9);
    // The 4 x 4 block hangs over the corner by two columns and two rows. Pixel (639,479) is its
    // second column in its second row, so the 9 lands at index 1 * 4 + 1 = 5 after the header.
    std::vector<uint8_t> corner(platform::ImageSize(638, 478, 641, 481));
    platform::GetImage(638, 478, 641, 481, corner.data());
    EXPECT_EQ((std::vector<uint8_t>(corner.begin() + 4, corner.end())),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    platform::ClearDevice();
    platform::SetViewPort(0, 0, 59, 69, true);
    platform::PutImage(40, 50, image.data());
    for (auto [x, y] : Drawn()) EXPECT_TRUE(x >= 40 && x <= 59 && y >= 50 && y <= 69);
    // Clipping must not shift the image. Screen pixel (59,69) is column 19, row 19 of the image,
    // which was saved from (50 + 19, 60 + 19) = (69,79).
    EXPECT_EQ(platform::GetPixel(59, 69), before[79 * 640 + 69]);
}

TEST_F(Graphics, OutTextDrawsGlyphsAndAdvances) {
    // Set bits take the drawing colour; clear bits leave what was there.
    for (int y = 20; y < 28; ++y)
        for (int x = 10; x < 26; ++x) platform::PutPixel(x, y, 5);
    platform::SetColor(14);
    platform::MoveTo(10, 20);
    platform::OutText("AB");
    EXPECT_EQ(platform::GetX(), 26);
    EXPECT_EQ(platform::GetY(), 20);
    const uint8_t* font = platform::Font8x8();
    for (int c = 0; c < 2; ++c)
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col) {
                // The highest bit of a font row is the leftmost pixel, and a code's eight rows
                // start at code * 8.
                const bool set = font[('A' + c) * 8 + row] & (0x80 >> col);
                EXPECT_EQ(platform::GetPixel(10 + c * 8 + col, 20 + row), set ? 14 : 5);
            }
    platform::OutText("");
    // The explicit length matters, because a string_view built from the literal alone would stop
    // at the zero and be empty. The empty text adds nothing and this character adds 8, taking x
    // from 26 to 34.
    platform::OutText(std::string_view("\0", 1));  // a blank glyph still advances
    EXPECT_EQ(platform::GetX(), 34);
}

// Bitmaps, boxes and text cells are drawn straight into the pixel rows when they fit the
// clip rectangle: inside, across its edges and across the screen's they set exactly the
// pixels that PutPixel and Line set one by one, over a patterned background.
TEST_F(Graphics, BitmapRowsBoxesAndTextSetThePixelsOfTheirSlowForms) {
    const auto screen = [] {
        return std::vector<uint8_t>(platform::GraphicsPixels(), platform::GraphicsPixels() + 640 * 480);
    };
    // The stripes make drawing in colour 0 visible and show pixels overwritten by mistake. This
    // changes the colour, and ClearDevice resets the viewport, so both passes must set viewport
    // and colour again after calling it.
    const auto background = [] {
        platform::ClearDevice();
        platform::SetColor(7);
        for (int y = 0; y < 480; y += 3) platform::Line(0, y, 639, y);
    };
    std::mt19937 random(7);
    struct View {
        int x1, y1, x2, y2;
        bool clip;
    };
    // The three views cover the full screen, a clipped window inside it, and an unclipped one in
    // the lower right corner, where the screen's edge alone limits drawing.
    for (const View view :
         {View{0, 0, 639, 479, true}, View{100, 50, 199, 149, true}, View{600, 440, 639, 479, false}}) {
        for (int round = 0; round < 200; ++round) {
            const int width = 1 + static_cast<int>(random() % 16);
            std::vector<uint16_t> rows(1 + random() % 15);
            for (uint16_t& r : rows) r = static_cast<uint16_t>(random());
            // Anywhere near the view, or within a few pixels of its far corner.
            const int w = view.x2 - view.x1, h = view.y2 - view.y1;
            // Odd rounds aim at the far corner, with x from w - 12 to w + 3 and y from h - 10 to h
            // + 3, so shapes often straddle the edge. Even rounds use -40 to 119 and so also cross
            // the near edges.
            const bool edge = round % 2 == 1;
            const int x =
                edge ? w - 12 + static_cast<int>(random() % 16) : static_cast<int>(random() % 160) - 40;
            const int y =
                edge ? h - 10 + static_cast<int>(random() % 14) : static_cast<int>(random() % 160) - 40;
            // The second corner may lie up to 4 pixels left of or above the first, so FillBox has
            // to accept corners in either order.
            const int x2 = x + static_cast<int>(random() % 20) - 4,
                      y2 = y + static_cast<int>(random() % 12) - 4;
            const int colour = static_cast<int>(random() % 16);
            // 0xDB is the full block, so a glyph cut at the edge has a set bit in every column and
            // a wrong clip shows up.
            const char text[] = {static_cast<char>(edge ? 0xDB : random() % 256),
                                 static_cast<char>(random() % 256)};

            background();
            platform::SetViewPort(view.x1, view.y1, view.x2, view.y2, view.clip);
            platform::SetColor(colour);
            // Bit width - 1 is the leftmost pixel: with width 3 and row 0b110, k = 0 tests bit 2.
            // Rows hold 16 random bits, so those above the width are often set and PutBitmap must
            // ignore them.
            for (std::size_t r = 0; r < rows.size(); ++r)
                for (int k = 0; k < width; ++k)
                    if (rows[r] & (1u << (width - 1 - k)))
                        platform::PutPixel(x + k, y + static_cast<int>(r), colour);
            for (int row = std::min(y, y2); row <= std::max(y, y2); ++row) platform::Line(x, row, x2, row);
            const uint8_t* font = platform::Font8x8();
            // The cast keeps codes above 127 from becoming negative font indices where char is
            // signed.
            for (int c = 0; c < 2; ++c)
                for (int row = 0; row < 8; ++row)
                    for (int col = 0; col < 8; ++col)
                        if (font[static_cast<uint8_t>(text[c]) * 8 + row] & (0x80 >> col))
                            platform::PutPixel(x2 + 8 * c + col, y + row, colour);
            const std::vector<uint8_t> expected = screen();

            background();
            platform::SetViewPort(view.x1, view.y1, view.x2, view.y2, view.clip);
            platform::SetColor(colour);
            // The fast calls repeat the three shapes with the same arguments. They share one
            // colour, so the order in which they overlap does not affect the result.
            platform::PutBitmap(x, y, rows, width, colour);
            platform::FillBox(x, y, x2, y2, colour);
            platform::MoveTo(x2, y);
            platform::OutText(std::string_view(text, 2));
            ASSERT_EQ(screen(), expected)
                << "width " << width << " at " << x << "," << y << " to " << x2 << "," << y2;
        }
    }
}

TEST_F(Graphics, OutTextAtTheFarRightOfTheCoordinateRangeDrawsNothingAndKeepsItsPosition) {
    // A normal advance of 8 from here would overflow int. The position has to stop at the largest
    // int instead, and the glyphs must not wrap round to the left of the screen.
    const int far = std::numeric_limits<int>::max() - 3;
    platform::MoveTo(far, 0);
    platform::OutText("AB");
    EXPECT_EQ(platform::GetX(), std::numeric_limits<int>::max());
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(Graphics, CloseGraphReturnsToText) {
    platform::PutPixel(3, 3, 3);
    // Leaving graphics mode counts as a change of the picture, so the generation must grow even
    // though nothing is drawn.
    const uint64_t generation = platform::GraphicsGeneration();
    platform::CloseGraph();
    EXPECT_FALSE(platform::GraphicsActive());
    EXPECT_GT(platform::GraphicsGeneration(), generation);
    EXPECT_EQ(platform::GraphicsWidth(), 640);  // the last mode's size
    EXPECT_EQ(platform::GraphicsHeight(), 480);
    platform::CloseGraph();  // closing twice is harmless
    EXPECT_FALSE(platform::GraphicsActive());
}

// Runs without the fixture, since InitMachine itself has to choose the adapter. The mode byte must
// follow InitGraph and then return to the text value the machine started with, 7 for mono and 3
// otherwise.
TEST(GraphicsMachine, InitMachineSetsTheAdapterAndCloseGraphRestoresTheTextMode) {
    struct Case {
        Adapter adapter;
        bool mono;
        int16_t driver;
        uint8_t graphics_mode_byte, text_mode_byte;
    };
    for (const Case c : {Case{Adapter::kVga, false, platform::kDriverVga, 0x12, 3},
                         Case{Adapter::kEga, false, platform::kDriverEga, 0x10, 3},
                         Case{Adapter::kVga, true, platform::kDriverVga, 0x12, 7}}) {
        platform::MachineOptions options;
        options.adapter = c.adapter;
        options.mono = c.mono;
        platform::InitMachine(options);
        int16_t driver = 0, mode = 0;
        platform::DetectGraph(driver, mode);
        EXPECT_EQ(driver, c.driver);
        // Leaves a mark in text memory before graphics starts, so the blank found after CloseGraph
        // shows that the text screen was really cleared.
        platform::ScreenMemory()[0] = 'X';
        platform::InitGraph(driver, mode);
        EXPECT_TRUE(platform::GraphicsActive());
        EXPECT_EQ(platform::VideoModeByte(), c.graphics_mode_byte);
        platform::CloseGraph();
        EXPECT_FALSE(platform::GraphicsActive());
        EXPECT_EQ(platform::VideoModeByte(), c.text_mode_byte);
        EXPECT_EQ(platform::ScreenMemory()[0], ' ');  // the text screen comes back blank
    }
}

}  // namespace
