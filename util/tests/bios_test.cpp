/*
 * Sets up the platform machine with InitMachine, calls the printer, keyboard, blink and delay
 * helpers of util, and checks the state or time that platform then reports.
 */
#include "util/bios.h"

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "util/delay.h"

namespace {

TEST(Bios, PrinterReadyFollowsThePortsTarget) {
    platform::MachineOptions options;
    options.lpt[0].kind = platform::PrinterTarget::Kind::kFile;
    options.lpt[0].path = "/dev/null";
    options.lpt[1].kind = platform::PrinterTarget::Kind::kOffline;
    platform::InitMachine(options);
    EXPECT_TRUE(util::PrinterReady(1));
    EXPECT_FALSE(util::PrinterReady(2));
    // The decision is the status bits': selected, no time-out, I/O error or paper-out.
    for (int port : {1, 2}) {
        const uint8_t status = platform::PrinterStatus(port);
        // 0x39 covers four bits, of which only 0x10 may be set; the other status bits must not
        // affect the result.
        EXPECT_EQ(util::PrinterReady(static_cast<uint8_t>(port)), (status & 0x39) == 0x10) << "port " << port;
    }
    // Nothing attached beyond LPT2.
    EXPECT_FALSE(util::PrinterReady(3));
    EXPECT_FALSE(util::PrinterReady(0));
}

TEST(Bios, TypematicAndBlink) {
    platform::InitMachine({});
    util::SetTypematic(0x14, 2);
    EXPECT_EQ(platform::TypematicSetting().rate, 0x14);
    EXPECT_EQ(platform::TypematicSetting().delay, 2);
    // Zero is a setting like any other and must replace the 0x14 and 2 from before.
    util::SetTypematic(0, 0);
    EXPECT_EQ(platform::TypematicSetting().rate, 0);
    EXPECT_EQ(platform::TypematicSetting().delay, 0);

    // Blink is switched off first so that the check below cannot pass on a state that was already
    // on.
    platform::SetBlink(false);
    util::EnableBlink();
    EXPECT_TRUE(platform::BlinkEnabled());
}

TEST(Delay, CalibratedDelayLetsTheMachineTimePass) {
    platform::InitMachine({});
    util::CalibrateDelay();
    EXPECT_EQ(util::DelayFactor(), 1.0);
    const uint64_t start = platform::ElapsedMs();
    util::CalibratedDelay(150);
    // A zero delay adds nothing, so the total stays exactly 150.
    util::CalibratedDelay(0);
    EXPECT_EQ(platform::ElapsedMs() - start, 150u);
}

}  // namespace
