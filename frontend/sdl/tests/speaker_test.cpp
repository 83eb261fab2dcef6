#include "frontend/sdl/speaker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace frontend {
namespace {

// Number of sign changes: twice the number of periods of a square wave.
int SignChanges(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int changes = 0;
    to = std::min(to, s.size());
    for (std::size_t i = from + 1; i < to; ++i)
        if ((s[i] > 0) != (s[i - 1] > 0) && s[i] != 0 && s[i - 1] != 0) ++changes;
    return changes;
}

// The whole path through a sound device: SDL's disk driver writes what the device plays
// into a file, at the pace of a real sound card.
TEST(Speaker, ATonePlaysThroughTheSoundDeviceForItsDuration) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("orx_speaker_test_" + std::to_string(getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::vector<float> samples;
    {
        Speaker speaker;
        ASSERT_TRUE(speaker.Open()) << SDL_GetError();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        speaker.Switch(1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        speaker.Switch(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        speaker.Close();
        std::ifstream in(file, std::ios::binary);
        float sample;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
    }
    std::filesystem::remove(file);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0.0f) continue;
        first = std::min(first, i);
        last = i;
    }
    ASSERT_LT(first, samples.size()) << "no tone in " << samples.size() << " samples";
    // 100 ms at 48 kHz; a loaded machine may delay the device thread a little.
    const double ms = (last - first + 1) / 48.0;
    EXPECT_GT(ms, 70.0);
    EXPECT_LT(ms, 130.0);
    const std::vector<float> tone(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                  samples.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    EXPECT_NEAR(SignChanges(tone) / (2 * ms / 1000.0), 1000.0, 50.0) << "Hz";
}

}  // namespace
}  // namespace frontend
