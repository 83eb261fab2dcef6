#include "bios/calls.h"

#include <gtest/gtest.h>

#include "bios/delay.h"
#include "platform/host.h"

namespace {

TEST(Bios, PrinterReadyFollowsThePortsTarget) {
    using Kind = platform::PrinterTarget::Kind;
    struct Case {
        const char* what;
        platform::PrinterTarget target;
        bool ready;
    };
    // A ready printer reports "not busy" beside "selected", which must not spoil the answer.
    const Case cases[] = {
        {"a file that takes bytes", {Kind::kFile, "/dev/null", {}}, true},
        {"switched off", {Kind::kOffline, "", {}}, false},
        {"a file that cannot be made", {Kind::kFile, "/nonexistent-dir/lpt", {}}, false},
        {"a command that is not there", {Kind::kCommand, "", {"/nonexistent-dir/lpr"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MachineOptions options;
        options.lpt[1] = c.target;
        platform::InitMachine(options);
        EXPECT_EQ(bios::PrinterReady(2), c.ready);
    }
    // Nothing attached beyond LPT2.
    platform::MachineOptions options;
    options.lpt[0] = {platform::PrinterTarget::Kind::kFile, "/dev/null", {}};
    platform::InitMachine(options);
    EXPECT_FALSE(bios::PrinterReady(3));
    EXPECT_FALSE(bios::PrinterReady(0));
}

TEST(Bios, TypematicAndBlink) {
    platform::InitMachine({});
    bios::SetTypematic(0x14, 2);
    EXPECT_EQ(platform::TypematicSetting().rate, 0x14);
    EXPECT_EQ(platform::TypematicSetting().delay, 2);
    bios::SetTypematic(0, 0);
    EXPECT_EQ(platform::TypematicSetting().rate, 0);
    EXPECT_EQ(platform::TypematicSetting().delay, 0);

    platform::SetBlink(false);
    bios::EnableBlink();
    EXPECT_TRUE(platform::BlinkEnabled());
}

TEST(Delay, CalibratedDelayLetsTheMachineTimePass) {
    platform::InitMachine({});
    bios::CalibrateDelay();
    EXPECT_EQ(bios::DelayFactor(), 1.0);
    const uint64_t start = platform::ElapsedMs();
    bios::CalibratedDelay(150);
    bios::CalibratedDelay(0);
    EXPECT_EQ(platform::ElapsedMs() - start, 150u);
}

}  // namespace
