#include "frontend/key_repeat.h"

#include <gtest/gtest.h>

namespace frontend {
namespace {

TEST(Typematic, RateAndDelayCodesAsTheKeyboardControllerHasThem) {
    const struct {
        uint8_t rate;
        double per_second;
        uint32_t period_ms;
    } rates[] = {{0, 30.0, 33},  {1, 26.7, 37},  {4, 20.0, 50},  {8, 15.0, 67},  {12, 10.0, 100},
                 {15, 8.0, 125}, {20, 5.0, 200}, {23, 4.0, 250}, {26, 3.0, 333}, {31, 2.0, 500}};
    for (const auto& r : rates) {
        EXPECT_DOUBLE_EQ(TypematicRepeatsPerSecond(r.rate), r.per_second) << int(r.rate);
        EXPECT_EQ(TypematicPeriodMs(r.rate), r.period_ms) << int(r.rate);
    }
    for (uint8_t rate = 1; rate < 32; ++rate)
        EXPECT_LT(TypematicRepeatsPerSecond(rate), TypematicRepeatsPerSecond(rate - 1)) << int(rate);
    const uint32_t delays[] = {250, 500, 750, 1000};
    for (uint8_t d = 0; d < 4; ++d) EXPECT_EQ(TypematicDelayMs(d), delays[d]);
}

constexpr int64_t kMs = 1'000'000;
// Host key numbers as a frontend would name them.
constexpr int kDown = 81, kA = 4, kB = 5, kShift = 225;

TEST(KeyRepeat, RepeatsAfterTheDelayAtTheRate) {
    KeyRepeat repeat;
    repeat.Press(kDown, 0, 1);  // 500 ms delay
    repeat.Add({0, 80});
    EXPECT_EQ(repeat.NextNs(), 500 * kMs);
    EXPECT_EQ(repeat.Due(499 * kMs, 0, 15), 0);
    EXPECT_EQ(repeat.Due(500 * kMs, 0, 15), 1);
    EXPECT_EQ(repeat.NextNs(), 533 * kMs);       // rate code 0: 30 a second
    EXPECT_EQ(repeat.Due(590 * kMs, 0, 15), 2);  // at 533 and 566
    // The work screen slows the repeat: the next period is the new one.
    EXPECT_EQ(repeat.Due(700 * kMs, 20, 15), 1);  // the one at 599, then 200 ms to the next
    EXPECT_EQ(repeat.NextNs(), 799 * kMs);
    EXPECT_EQ(repeat.Due(798 * kMs, 20, 15), 0);
}

TEST(KeyRepeat, MissedRepeatsComeAtMostABufferFull) {
    KeyRepeat repeat;
    repeat.Press(kA, 0, 0);
    repeat.Add({'a', 30});
    EXPECT_EQ(repeat.Due(10'000 * kMs, 0, 15), 15);
    EXPECT_EQ(repeat.NextNs(), 10'033 * kMs) << "the rest are lost, not saved up";
    EXPECT_EQ(repeat.Due(20'000 * kMs, 0, 0), 0) << "no room in the buffer";
    EXPECT_EQ(repeat.NextNs(), 20'033 * kMs);
}

TEST(KeyRepeat, OnlyTheHeldKeyRepeatsAndOnlyWhileHeld) {
    KeyRepeat repeat;
    repeat.Press(kA, 0, 0);
    repeat.Add({'a', 30});
    repeat.Press(kB, 100 * kMs, 0);  // b went down while a was held
    repeat.Add({'b', 48});
    repeat.Release(kA);
    ASSERT_EQ(repeat.keys().size(), 1u);
    EXPECT_EQ(repeat.keys()[0], (platform::BiosKey{'b', 48}));
    EXPECT_EQ(repeat.Due(350 * kMs, 0, 15), 1);
    repeat.Release(kB);
    EXPECT_EQ(repeat.Due(1000 * kMs, 0, 15), 0);
    EXPECT_EQ(repeat.NextNs(), KeyRepeat::kNever);
    // A key that delivers nothing (Shift) ends the repeat of the one before.
    repeat.Press(kA, 0, 0);
    repeat.Add({'a', 30});
    repeat.Press(kShift, 10 * kMs, 0);
    EXPECT_EQ(repeat.Due(1000 * kMs, 0, 15), 0);
}

}  // namespace
}  // namespace frontend
