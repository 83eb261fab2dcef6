// The window shows the 16 colours of the EGA/VGA palette, and the graphics background as
// the palette entry 0 the adapter was given.
#include <gtest/gtest.h>

#include "frontend/render.h"
#include "platform/host.h"

namespace frontend {
namespace {

TEST(Palette, StandardColoursAreTheEgaAndVgaOnes) {
    const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(StandardColour(i), expected[i]) << i;
}

TEST(Palette, GraphicsBackgroundShowsInPaletteEntryZero) {
    platform::InitMachine({});
    int16_t driver = platform::kDriverVga, mode = platform::kModeVgaHi;
    platform::InitGraph(driver, mode);
    ASSERT_TRUE(platform::GraphicsActive());
    platform::SetBkColor(1);
    platform::ClearDevice();
    platform::PutPixel(10, 10, 14);
    const Image image = RenderScreen();
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(image.pixels[0], StandardColour(1));               // cleared: colour 0, shown as blue
    EXPECT_EQ(image.pixels[10 * 640 + 10], StandardColour(14));  // yellow
    platform::CloseGraph();
}

}  // namespace
}  // namespace frontend
