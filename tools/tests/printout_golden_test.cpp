// The screen dump through the virtual printer: the bytes each printer type is sent, read back
// by the interpreter, give the screen pixel for pixel at the printer's own dots (turned for
// the 640 x 480 dot-matrix layouts, upright for the laser and the 640 x 350 layouts), and the
// pictures are kept as golden PNGs; a text page is kept as cairo draws it. A picture that does
// not match its reference is written beside it as NAME-ACTUAL.png; ORX_UPDATE_GOLDEN=1 writes
// the references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/png.h"
#include "platform/host.h"
#include "platform/tests/temp_dir.h"
#include "print/screen_dump.h"
#include "printout/printout.h"

namespace {

namespace fs = std::filesystem;
using platform::Adapter;

fs::path GoldenDir() {
    return ORX_PRINTOUT_GOLDEN_DIR;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The dots of a page one pixel each, images stacked in their order (the bands of a dot-matrix
// page one under the other) and shifted by their left edges.
frontend::Image DotPicture(const printout::Page& page) {
    double left = 1e9;
    int width = 0, height = 0;
    for (const printout::DotImage& image : page.images) left = std::min(left, image.left);
    for (const printout::DotImage& image : page.images) {
        width = std::max(
            width, static_cast<int>(std::lround((image.left - left) / image.dot_width)) + image.columns);
        height += image.rows;
    }
    frontend::Image picture{width, height,
                            std::vector<uint32_t>(static_cast<std::size_t>(width) * height, 0xFFFFFF)};
    int top = 0;
    for (const printout::DotImage& image : page.images) {
        const int shift = static_cast<int>(std::lround((image.left - left) / image.dot_width));
        for (int r = 0; r < image.rows; ++r)
            for (int c = 0; c < image.columns; ++c)
                if (image.Black(c, r))
                    picture.pixels[static_cast<std::size_t>(top + r) * width + shift + c] = 0;
        top += image.rows;
    }
    return picture;
}

// Compares a picture with its reference, writing NAME-ACTUAL.png beside a mismatch.
void ExpectGolden(const std::string& name, const frontend::Image& picture) {
    const fs::path golden = GoldenDir() / (name + ".png");
    std::string error;
    if (std::getenv("ORX_UPDATE_GOLDEN")) {
        ASSERT_TRUE(frontend::WritePng(golden.string(), picture, error)) << error;
        return;
    }
    const auto reference = frontend::ReadPng(golden.string(), error);
    const bool same = reference && reference->width == picture.width && reference->height == picture.height &&
                      reference->pixels == picture.pixels;
    if (same) return;
    const fs::path actual = GoldenDir() / (name + "-ACTUAL.png");
    frontend::WritePng(actual.string(), picture, error);
    ADD_FAILURE() << name << " differs from " << golden << "; see " << actual;
}

class PrintoutGolden : public ::testing::Test {
  protected:
    void TearDown() override { platform::InitMachine(platform::MachineOptions{}); }

    // A screen with its corners, a circle, a line, a pixel of colour 0 on a background of
    // colour 1 (which both print white) dumped through a printer of the given type.
    printout::Page Dump(Adapter adapter, uint8_t type) {
        fs::remove(dir / "dump.prn");  // the file target appends
        platform::MachineOptions o;
        o.program_path = dir / "orx";
        o.adapter = adapter;
        o.lpt[0] = {platform::PrinterTarget::Kind::kFile, dir / "dump.prn", {}};
        platform::InitMachine(o);
        int16_t driver = 0, mode = 0;
        platform::DetectGraph(driver, mode);
        platform::InitGraph(driver, mode);
        const int w = platform::GetMaxX() + 1, h = platform::GetMaxY() + 1;
        platform::SetBkColor(1);
        platform::SetColor(1);
        for (int y = 0; y < h; ++y) platform::Line(0, y, w - 1, y);
        platform::SetColor(15);
        platform::Circle(w / 2, h / 2, 100);
        platform::SetColor(4);
        platform::Line(0, h - 1, w - 1, 0);
        platform::PutPixel(w / 2, h / 2 - 100, 0);  // on the circle: colour 0 prints white
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {1, 0}})
            platform::PutPixel(x, y, 14);
        screen.assign(static_cast<std::size_t>(w) * h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int colour = platform::GetPixel(x, y);
                screen[static_cast<std::size_t>(y) * w + x] = colour != 0 && colour != 1;
            }
        width = w, height = h;
        print::DumpPort = 1;
        print::DumpPrinterType = type;
        print::DumpActive = false;
        print::ScreenDump();
        const std::vector<uint8_t> bytes = ReadBytes(dir / "dump.prn");
        const printout::Result result = printout::Interpret(bytes);
        EXPECT_FALSE(result.problem);
        EXPECT_EQ(result.jobs.size(), 1u);
        if (result.jobs.empty() || result.jobs[0].pages.size() != 1) {
            ADD_FAILURE() << "one job of one page";
            return {};
        }
        return result.jobs[0].pages[0];
    }
    bool Screen(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && screen[static_cast<std::size_t>(y) * width + x];
    }

    platform::fakes::TempDir dir;
    std::vector<bool> screen;
    int width = 0, height = 0;
};

TEST_F(PrintoutGolden, EachPrinterTypeShowsTheScreenDotForDot) {
    struct Case {
        const char* name;
        Adapter adapter;
        uint8_t type;
        printout::PrinterKind kind;
        bool turned;
        int columns, rows;  // of the dot picture
    };
    const Case cases[] = {
        {"nine_pin_vga", Adapter::kVga, print::kNinePin, printout::PrinterKind::kNinePin, true, 480, 640},
        {"twenty_four_pin_vga", Adapter::kVga, print::kTwentyFourPin, printout::PrinterKind::kTwentyFourPin,
         true, 480, 640},
        {"laser_vga", Adapter::kVga, print::kLaser, printout::PrinterKind::kLaser, false, 720, 480},
        {"nine_pin_ega", Adapter::kEga, print::kNinePin, printout::PrinterKind::kNinePin, false, 640, 352},
        {"twenty_four_pin_ega", Adapter::kEga, print::kTwentyFourPin, printout::PrinterKind::kTwentyFourPin,
         false, 640, 352},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const printout::Page page = Dump(c.adapter, c.type);
        EXPECT_EQ(page.printer, c.kind);
        const frontend::Image picture = DotPicture(page);
        ASSERT_EQ(picture.width, c.columns);
        ASSERT_EQ(picture.height, c.rows);
        int wrong = 0;
        for (int r = 0; r < picture.height; ++r)
            for (int col = 0; col < picture.width; ++col) {
                // Turned: the screen's right edge comes first, its top runs down the left side.
                const bool expected = c.turned ? Screen(width - 1 - r, col) : Screen(col, r);
                wrong += (picture.pixels[static_cast<std::size_t>(r) * picture.width + col] == 0) != expected;
            }
        EXPECT_EQ(wrong, 0);
        ExpectGolden(c.name, picture);
    }
}

// The manual's printing as the virtual printer draws it: 80 columns of code page 437 text
// with its umlauts and frame characters in the monospace font.
TEST_F(PrintoutGolden, TextPageIsDrawnInTheMonospaceFont) {
    const std::string text =
        "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb\r\n"
        "\xba Drucken\xba\r\n"
        "\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbc\r\n"
        "\r\n"
        "Gr\x81\xe1"
        "e aus M\x81nchen: \x8e\x99\x9a \x84\x94\x81 \xe1\r\n" +
        std::string(80, '-') + "\r\n\f\r";
    const printout::Result result =
        printout::Interpret({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    ASSERT_FALSE(result.problem);
    ASSERT_EQ(result.jobs.size(), 1u);
    ASSERT_EQ(result.jobs[0].pages.size(), 1u);
    printout::Page page = result.jobs[0].pages[0];
    page.height = 1.5;  // the top of the page is enough to see
    std::string error;
    const fs::path png = dir / "text.png";
    ASSERT_TRUE(platform::WritePng(page, png.string(), error)) << error;
    const auto picture = frontend::ReadPng(png.string(), error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width, 1241);  // A4's width at 150 dpi
    ExpectGolden("text", *picture);
}

}  // namespace
