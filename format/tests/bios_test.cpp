#include "format/bios.h"

#include <gtest/gtest.h>

#include "format/delay.h"
#include "platform/host.h"

namespace {

TEST(Bios, PrinterReadyFollowsThePortsTarget) {
    platform::MachineOptions options;
    options.lpt[0].kind = platform::PrinterTarget::Kind::kFile;
    options.lpt[0].path = "/dev/null";
    options.lpt[1].kind = platform::PrinterTarget::Kind::kOffline;
    platform::InitMachine(options);
    EXPECT_TRUE(format::PrinterReady(1));
    EXPECT_FALSE(format::PrinterReady(2));
    // The decision is the status bits': selected, no time-out, I/O error or paper-out.
    for (int port : {1, 2}) {
        const uint8_t status = platform::PrinterStatus(port);
        EXPECT_EQ(format::PrinterReady(static_cast<uint8_t>(port)), (status & 0x39) == 0x10)
            << "port " << port;
    }
    // Nothing attached beyond LPT2.
    EXPECT_FALSE(format::PrinterReady(3));
    EXPECT_FALSE(format::PrinterReady(0));
}

TEST(Bios, TypematicAndBlink) {
    platform::InitMachine({});
    format::SetTypematic(0x14, 2);
    EXPECT_EQ(platform::TypematicSetting().rate, 0x14);
    EXPECT_EQ(platform::TypematicSetting().delay, 2);
    format::SetTypematic(0, 0);
    EXPECT_EQ(platform::TypematicSetting().rate, 0);
    EXPECT_EQ(platform::TypematicSetting().delay, 0);

    platform::SetBlink(false);
    format::EnableBlink();
    EXPECT_TRUE(platform::BlinkEnabled());
}

TEST(Delay, CalibratedDelayLetsTheMachineTimePass) {
    platform::InitMachine({});
    format::CalibrateDelay();
    EXPECT_EQ(format::DelayFactor(), 1.0);
    const uint64_t start = platform::ElapsedMs();
    format::CalibratedDelay(150);
    format::CalibratedDelay(0);
    EXPECT_EQ(platform::ElapsedMs() - start, 150u);
}

}  // namespace
