#include "print/screen_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "platform/host.h"
#include "platform/tests/fake_frontend.h"
#include "platform/tests/temp_dir.h"
#include "tui/windows.h"

namespace {

using platform::Adapter;
using platform::PrinterTarget;
using platform::fakes::FakeFrontend;
using platform::fakes::ReadWholeFile;
using platform::fakes::TempDir;

constexpr std::string_view kStart = "\x1b@\r";
constexpr std::string_view kLaserOpening =
    "\x1b"
    "E\x1b*p200x0Y\x1b&l1O\x1b*t100R\x1b*r0F\x1b*r1A";
constexpr std::string_view kLaserClosing =
    "\x1b*rB\f\r\r\n\x1b"
    "E\r\n";
constexpr std::string_view kDotClosing = "\f\r\x1b@\r";

class ScreenDump : public ::testing::Test {
  protected:
    void Start(Adapter adapter, uint8_t type, PrinterTarget lpt1 = {}) {
        platform::MachineOptions o;
        o.program_path = dir / "orx";
        o.adapter = adapter;
        o.lpt[0] = std::move(lpt1);
        platform::InitMachine(o);
        int16_t driver = 0, mode = 0;
        platform::DetectGraph(driver, mode);
        platform::InitGraph(driver, mode);
        ASSERT_EQ(platform::GraphResult(), platform::kGraphicsOk);
        // The print-screen handler prints on the configured printer.
        shell::ConfigPointer()->PrinterPort = 1;
        shell::ConfigPointer()->PrinterType = type;
        type_ = type;
        print::DumpActive = false;
    }
    void TearDown() override { platform::InitMachine(platform::MachineOptions{}); }

    uint8_t type_ = print::kNinePin;

    std::string Printed() { return ReadWholeFile(dir / "LPT1.PRN"); }

    // The speaker's changes while SoundWarning(n) plays, to compare with a dump's.
    std::vector<uint16_t> WarningTones(int n) {
        FakeFrontend reference;
        tui::SoundWarning(n);
        return reference.speaker;
    }

    TempDir dir;
};

// The data bytes of dot-matrix band b (1-based) and of laser row y, found in the stream.
std::string DotBand(const std::string& out, int band, std::size_t band_size, std::size_t data_offset,
                    std::size_t columns) {
    return out.substr(kStart.size() + (band - 1) * band_size + data_offset, columns);
}

TEST_F(ScreenDump, BlankScreensPrintEveryLineEmptyAndEjectThePage) {
    struct Case {
        Adapter adapter;
        uint8_t type;
        std::string band_head;  // margin, line spacing and bit-image header of every band
        int bands;
        std::size_t columns;
    };
    // Margin, line spacing ESC "3" n and bit-image header ESC "*" mode count (low, high).
    const auto head = [](bool margin, char spacing, char mode, int count) {
        std::string h = margin ? "       " : "";
        h += {'\x1b', '3', spacing, '\x1b', '*', mode, char(count & 0xFF), char(count >> 8)};
        return h;
    };
    const Case cases[] = {
        {Adapter::kVga, print::kNinePin, head(true, 0x18, 5, 480), 80, 480},
        {Adapter::kVga, print::kTwentyFourPin, head(false, 0x17, 0, 480), 80, 480},
        {Adapter::kEga, print::kNinePin, head(true, 0x19, 6, 640), 44, 640},
        {Adapter::kEga, print::kTwentyFourPin, head(true, 0x15, 6, 640), 44, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        SCOPED_TRACE(c.bands);
        std::filesystem::remove(dir / "LPT1.PRN");
        Start(c.adapter, c.type);
        platform::SetBkColor(1);
        platform::SetColor(1);  // the background colour prints white, like colour 0
        platform::Line(0, 0, 639, 0);
        print::ScreenDump(1, type_);
        EXPECT_FALSE(print::DumpActive);
        std::string expected(kStart);
        for (int b = 0; b < c.bands; ++b) expected += c.band_head + std::string(c.columns, '\0') + "\r\n";
        expected += kDotClosing;
        EXPECT_EQ(Printed(), expected);
    }
}

TEST_F(ScreenDump, CornerPixelsLandOnTheirPins) {
    // 640 x 480 turned: (639, 0) is the top pin of the first byte of the first band,
    // (0, 479) the bottom pin of the last byte of the last band.
    Start(Adapter::kVga, print::kNinePin);
    platform::PutPixel(639, 0, 15);
    platform::PutPixel(0, 479, 15);
    platform::PutPixel(631, 1, 3);  // band 2, top pin, second byte
    print::ScreenDump(1, type_);
    std::string out = Printed();
    const std::size_t band = 15 + 480 + 2;
    ASSERT_EQ(out.size(), kStart.size() + 80 * band + kDotClosing.size());
    std::string first = DotBand(out, 1, band, 15, 480), second = DotBand(out, 2, band, 15, 480),
                last = DotBand(out, 80, band, 15, 480);
    EXPECT_EQ(uint8_t(first[0]), 0x80);
    EXPECT_EQ(first.find_first_not_of('\0', 1), std::string::npos);
    EXPECT_EQ(uint8_t(second[1]), 0x80);
    EXPECT_EQ(uint8_t(last[479]), 0x01);
    EXPECT_EQ(last.find_first_not_of('\0'), 479u);

    // 640 x 350 upright: the last band holds rows 344 to 349 on its upper six pins.
    std::filesystem::remove(dir / "LPT1.PRN");
    Start(Adapter::kEga, print::kTwentyFourPin);
    platform::SetColor(2);
    platform::Line(0, 344, 639, 349);
    for (int x = 0; x < 640; ++x) platform::PutPixel(x, 349, 2);
    print::ScreenDump(1, type_);
    out = Printed();
    const std::size_t ega_band = 15 + 640 + 2;
    ASSERT_EQ(out.size(), kStart.size() + 44 * ega_band + kDotClosing.size());
    last = DotBand(out, 44, ega_band, 15, 640);
    for (std::size_t x = 0; x < 640; ++x) {
        EXPECT_EQ(uint8_t(last[x]) & 0x07, 0x04) << x;  // row 349 on pin 6, nothing on pins 7 and 8
    }
    EXPECT_EQ(uint8_t(last[0]), 0x84);  // (0, 344) on the top pin
}

TEST_F(ScreenDump, LaserRowsHoldEightPixelsABytePlusTenWhiteBytes) {
    Start(Adapter::kVga, print::kLaser);
    platform::SetBkColor(4);
    platform::PutPixel(7, 10, 9);
    platform::PutPixel(632, 10, 9);
    platform::PutPixel(100, 11, 4);  // background colour: white
    platform::PutPixel(0, 12, 0);
    print::ScreenDump(1, type_);
    const std::string out = Printed();
    const std::size_t row = 6 + 90;
    ASSERT_EQ(out.size(), kStart.size() + kLaserOpening.size() + 480 * row + kLaserClosing.size());
    EXPECT_EQ(out.substr(0, kStart.size() + kLaserOpening.size()),
              std::string(kStart) + std::string(kLaserOpening));
    EXPECT_EQ(out.substr(out.size() - kLaserClosing.size()), kLaserClosing);
    const auto row_bytes = [&](int y) {
        return out.substr(kStart.size() + kLaserOpening.size() + y * row, row);
    };
    std::string expected = "\x1b*b90W" + std::string(90, '\0');
    EXPECT_EQ(row_bytes(9), expected);
    EXPECT_EQ(row_bytes(11), expected);
    EXPECT_EQ(row_bytes(12), expected);
    expected[6 + 0] = 0x01;
    expected[6 + 79] = char(0x80);
    EXPECT_EQ(row_bytes(10), expected);
}

TEST_F(ScreenDump, ControlBytesInTheImageReachThePrinterUnchanged) {
    // 1Ah, which a cooked device would take for the end of the data.
    Start(Adapter::kVga, print::kLaser);
    platform::PutPixel(3, 0, 15);
    platform::PutPixel(4, 0, 15);
    platform::PutPixel(6, 0, 15);
    print::ScreenDump(1, type_);
    const std::string out = Printed();
    ASSERT_EQ(out.size(), kStart.size() + kLaserOpening.size() + 480 * 96 + kLaserClosing.size());
    EXPECT_EQ(out[kStart.size() + kLaserOpening.size() + 6], '\x1a');
}

TEST_F(ScreenDump, ASecondRequestSkipsTheRestButEndsThePage) {
    Start(Adapter::kVga, print::kLaser);
    platform::SetViewPort(100, 100, 200, 200, true);
    platform::SetPrintScreenVector(print::PrintScreenHandler);
    FakeFrontend frontend;
    int polls = 0;
    frontend.on_poll = [&](platform::PollKind, uint32_t) {
        if (++polls == 20) platform::RaisePrintScreen();
    };
    platform::RaisePrintScreen();
    platform::Delay(0);  // a poll point: the first request starts the dump
    EXPECT_FALSE(print::DumpActive);
    const std::string out = Printed();
    EXPECT_LT(out.size(), kStart.size() + kLaserOpening.size() + 480 * 96 + kLaserClosing.size());
    EXPECT_EQ(out.substr(out.size() - kLaserClosing.size()), kLaserClosing);
    EXPECT_EQ((out.size() - kStart.size() - kLaserOpening.size() - kLaserClosing.size()) % 96, 0u);
    const platform::ViewPort view = platform::GetViewSettings();
    EXPECT_EQ(view.x1, 100);
    EXPECT_EQ(view.y2, 200);
}

TEST_F(ScreenDump, PrinterTroubleSoundsAWarningAndLeavesTheScreenAlone) {
    struct Case {
        const char* what;
        PrinterTarget target;
        int warnings;
    };
    const Case cases[] = {
        {"switched off", {PrinterTarget::Kind::kOffline, "", {}}, 1},
        {"cannot take bytes", {PrinterTarget::Kind::kFile, "/nonexistent-dir/lpt", {}}, 1},
        {"fails to write", {PrinterTarget::Kind::kFile, "/dev/full", {}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(Adapter::kVga, print::kNinePin, c.target);
        const std::vector<uint16_t> expected = WarningTones(c.warnings);
        platform::PutPixel(5, 5, 14);
        FakeFrontend frontend;
        print::ScreenDump(1, type_);
        EXPECT_FALSE(print::DumpActive);
        EXPECT_EQ(frontend.speaker, expected);
        EXPECT_EQ(platform::GetPixel(5, 5), 14);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "LPT1.PRN"));
}

}  // namespace
