// The window's size for --scale on displays of several sizes.
#include <gtest/gtest.h>

#include "frontend/sdl/sdl_frontend.h"

namespace {

using frontend::FitWindow;

TEST(WindowSize, ScaleShrinksUntilTheWindowFitsTheUsableArea) {
    struct Case {
        int scale;
        int usable_w, usable_h;
        int want_scale, want_w, want_h;
    };
    const Case cases[] = {
        {8, 1600, 1200, 2, 1280, 960},   // too large: the largest whole scale that fits
        {3, 1920, 1480, 3, 1920, 1440},  // exactly wide enough, room for a title bar
        {3, 1920, 1479, 2, 1280, 960},   // one row short of the title bar's room
        {1, 1600, 1200, 1, 640, 480},
        {0, 1280, 1000, 2, 1280, 960},  // the default takes 2 where it fits ...
        {0, 1279, 1200, 1, 640, 480},   // ... and 1 where it does not
        // Smaller than one picture: the largest 4:3 window that fits, without a scale.
        {1, 600, 400, 0, 480, 360},
        {2, 800, 500, 0, 613, 460},
        {0, 100, 100, 0, 320, 240},  // never below the window's smallest size
    };
    for (const Case& c : cases) {
        const SDL_Rect usable{0, 0, c.usable_w, c.usable_h};
        const frontend::WindowSize size = FitWindow(c.scale, &usable);
        EXPECT_EQ(size.scale, c.want_scale) << c.scale << " on " << c.usable_w << "x" << c.usable_h;
        EXPECT_EQ(size.width, c.want_w) << c.scale << " on " << c.usable_w << "x" << c.usable_h;
        EXPECT_EQ(size.height, c.want_h) << c.scale << " on " << c.usable_w << "x" << c.usable_h;
    }
}

TEST(WindowSize, UnknownDisplayKeepsTheScale) {
    EXPECT_EQ(FitWindow(8, nullptr).width, 8 * 640);
    EXPECT_EQ(FitWindow(0, nullptr).height, 2 * 480);
}

// The picture in the window: the largest whole scale, centred between black bars; below one
// picture the largest fit.
TEST(WindowSize, PictureTakesTheLargestWholeScaleCentred) {
    struct Case {
        int width, height, out_w, out_h;
        SDL_Rect want;
    };
    const Case cases[] = {
        {640, 480, 1600, 1200, {160, 120, 1280, 960}},  // 2, not 2.5
        {640, 480, 1280, 1024, {0, 32, 1280, 960}},
        {640, 480, 1920, 1080, {320, 60, 1280, 960}},
        {640, 480, 3840, 2160, {640, 120, 2560, 1920}},  // 4, not 4.5
        {640, 480, 1920, 1440, {0, 0, 1920, 1440}},
        {640, 480, 1000, 700, {180, 110, 640, 480}},
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {640, 350, 1600, 1200, {160, 120, 1280, 960}},  // the EGA's lines on the 4:3 screen
        {640, 350, 640, 480, {0, 0, 640, 480}},
        // Smaller than the picture: the proportions kept.
        {640, 480, 480, 360, {0, 0, 480, 360}},
        {640, 480, 613, 460, {0, 0, 613, 460}},
        {640, 350, 320, 300, {0, 30, 320, 240}},
    };
    for (const Case& c : cases) {
        const SDL_Rect r = frontend::PlacePicture(c.width, c.height, c.out_w, c.out_h);
        EXPECT_TRUE(r.x == c.want.x && r.y == c.want.y && r.w == c.want.w && r.h == c.want.h)
            << c.width << "x" << c.height << " in " << c.out_w << "x" << c.out_h << ": " << r.w << "x" << r.h
            << " at " << r.x << "," << r.y;
    }
}

}  // namespace
