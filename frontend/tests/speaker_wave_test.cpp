#include "frontend/speaker_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace frontend {
namespace {

constexpr int kRate = 48000;

std::vector<float> Render(SquareWave& wave, int samples) {
    std::vector<float> out(samples);
    for (float& s : out) s = wave.NextSample();
    return out;
}

// Number of sign changes: twice the number of periods of a square wave.
int SignChanges(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int changes = 0;
    to = std::min(to, s.size());
    for (std::size_t i = from + 1; i < to; ++i)
        if ((s[i] > 0) != (s[i - 1] > 0) && s[i] != 0 && s[i - 1] != 0) ++changes;
    return changes;
}

// The largest step between neighbouring samples apart from the wave's own flips.
float LargestStepOutsideFlips(const std::vector<float>& s) {
    float largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const bool flip = (s[i] > 0 && s[i - 1] < 0) || (s[i] < 0 && s[i - 1] > 0);
        if (!flip) largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    }
    return largest;
}

TEST(SquareWave, PlaysTheFrequencyAndIsSilentAtZero) {
    SquareWave wave(kRate);
    EXPECT_EQ(Render(wave, 100), std::vector<float>(100, 0.0f));
    wave.SetFrequency(1000);
    const std::vector<float> second = Render(wave, kRate);
    EXPECT_NEAR(SignChanges(second), 2 * 1000, 2);
    EXPECT_FLOAT_EQ(*std::max_element(second.begin(), second.end()), SquareWave::kAmplitude);
    wave.SetFrequency(0);
    const std::vector<float> after = Render(wave, 1000);
    EXPECT_TRUE(wave.Silent());
    EXPECT_EQ(after.back(), 0.0f);
}

TEST(SquareWave, StartsAndStopsWithoutClicks) {
    SquareWave wave(kRate);
    std::vector<float> s = Render(wave, 10);
    wave.SetFrequency(440);
    for (float x : Render(wave, 2000)) s.push_back(x);
    wave.SetFrequency(0);
    for (float x : Render(wave, 2000)) s.push_back(x);
    // Apart from the square wave's own edges the level moves in ramp steps only.
    const float ramp_step = 1.0f / (kRate * static_cast<float>(SquareWave::kRampMs) / 1000.0f);
    EXPECT_LE(LargestStepOutsideFlips(s), SquareWave::kAmplitude * ramp_step * 1.01f);
    EXPECT_EQ(s.back(), 0.0f);
}

TEST(SquareWave, ChangesPitchOnlyWhereTheWaveFlips) {
    SquareWave wave(kRate);
    wave.SetFrequency(1000);                  // 48 samples a period, 24 high and 24 low
    std::vector<float> s = Render(wave, 30);  // stopped in the middle of the low half
    wave.SetFrequency(500);
    for (float x : Render(wave, 200)) s.push_back(x);
    // The low half of the 1000 Hz period is completed (samples 24..47), then 500 Hz halves of 48.
    for (int i = 24; i < 48; ++i) EXPECT_LT(s[i], 0) << i;
    for (int i = 48; i < 96; ++i) EXPECT_GT(s[i], 0) << i;
    EXPECT_LT(s[96], 0);
}

TEST(SpeakerTimeline, ShortTonesKeepTheirLengthBetweenCallbacks) {
    // A 2 ms tone that starts and stops between two 256-sample callbacks.
    SpeakerTimeline timeline(kRate, 256);
    const int64_t ms = 1'000'000;
    int64_t now = 1'000 * ms;
    std::vector<float> out(256);
    timeline.Fill(out.data(), 256, now);
    timeline.Switch(2000, now + 1 * ms);
    timeline.Switch(0, now + 3 * ms);
    std::vector<float> all;
    for (int i = 1; i <= 6; ++i) {
        timeline.Fill(out.data(), 256, now + i * 256 * 1'000'000'000LL / kRate);
        all.insert(all.end(), out.begin(), out.end());
    }
    int sounding = 0;
    for (float x : all) sounding += x != 0;
    // 2 ms at 48 kHz are 96 samples, plus the fade out.
    EXPECT_GE(sounding, 96);
    EXPECT_LE(sounding, 96 + 30);
    EXPECT_NEAR(SignChanges(all), 2 * 2000 * 2 / 1000, 1);
}

TEST(SpeakerTimeline, PlaysSwitchesALatencyLaterAndResyncsAfterAStall) {
    SpeakerTimeline timeline(kRate, 256);
    const int64_t buffer_ns = 256 * 1'000'000'000LL / kRate;
    int64_t now = 5'000'000'000;
    std::vector<float> out(256);
    timeline.Fill(out.data(), 256, now);
    timeline.Switch(1000, now);
    // The switch lands one latency (two buffers) after it was made.
    timeline.Fill(out.data(), 256, now + buffer_ns);
    EXPECT_EQ(out.back(), 0.0f);
    timeline.Fill(out.data(), 256, now + 2 * buffer_ns);
    EXPECT_NE(out[8], 0.0f);
    // After the device stalled for a second, new switches again land a latency later, not a second later.
    now += 1'000'000'000;
    timeline.Switch(0, now);
    timeline.Fill(out.data(), 256, now);
    timeline.Fill(out.data(), 256, now + buffer_ns);
    timeline.Fill(out.data(), 256, now + 2 * buffer_ns);
    EXPECT_EQ(out.back(), 0.0f);
}

}  // namespace
}  // namespace frontend
