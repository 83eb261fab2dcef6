// A fresh emulated PC in a graphics mode with the graphics text device on, a frontend that
// types scripted keys while the program polls, and the configuration record put back after
// every case.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>

#include "chart/graphics_text.h"
#include "chart/wheel.h"
#include "config/config.h"
#include "platform/host.h"
#include "tui/windows.h"

namespace chart_test {

// Hands out one scripted key at a time, only once the program has found the buffer empty
// twice: a key typed after the program emptied the buffer, as a person would.
class TypingFrontend : public platform::Frontend {
  public:
    void Poll(platform::PollKind kind, uint32_t ms) override {
        if (kind == platform::PollKind::kDelay) platform::AdvanceClock(ms);
        if (kind == platform::PollKind::kDelay || platform::KeysBuffered() != 0) return;
        // A program still asking long after the script ran out would wait for ever.
        if (keys.empty()) {
            if (++idle_polls > 100000) throw platform::StopRun{};
            return;
        }
        if (++empty_polls < 2) return;
        empty_polls = 0;
        screen_at_key = Pixels();
        platform::PushKey(keys.front().first, keys.front().second);
        keys.pop_front();
    }
    // The graphics pixels as they were when the last key was typed.
    static std::string Pixels() {
        const uint8_t* p = platform::GraphicsPixels();
        return std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(platform::GraphicsWidth()) * platform::GraphicsHeight());
    }
    std::deque<std::pair<uint8_t, uint8_t>> keys;
    std::string screen_at_key;
    int empty_polls = 0;
    int idle_polls = 0;
};

class GraphicsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = *config::ConfigPointer();
        Start(platform::Adapter::kVga);
    }
    void TearDown() override {
        chart::LeaveGraphics();
        platform::SetFrontend(nullptr);
        *config::ConfigPointer() = saved_;
    }
    // White on blue, as the work screen draws by default.
    void Start(platform::Adapter adapter) {
        chart::LeaveGraphics();
        platform::MachineOptions options;
        options.adapter = adapter;
        platform::InitMachine(options);
        platform::SetFrontend(&fe);
        tui::InitWindows();
        int16_t driver = 0, mode = 0;
        platform::DetectGraph(driver, mode);
        chart::EnterGraphics(driver, mode, "");
        platform::SetBkColor(1);
        platform::SetColor(15);
        chart::Wheel.ForeColour = 15;
        chart::Wheel.BackColour = 1;
        chart::ComputeWheelGeometry();
        chart::ComputeRingRadii();
    }

    // Pixels of the whole screen that have colour c.
    static int CountColour(int c) {
        int n = 0;
        for (int y = 0; y <= platform::GetMaxY(); ++y)
            for (int x = 0; x <= platform::GetMaxX(); ++x) n += platform::GetPixel(x, y) == c;
        return n;
    }
    static std::string Pixels() { return TypingFrontend::Pixels(); }
    // The colour a person sees at (x, y): colour 0 shows the background colour.
    static int Shown(int x, int y) { return platform::PaletteEntry(platform::GetPixel(x, y)); }
    // The characters the device noted on grid row r, columns c1..c2.
    static std::string GridText(int r, int c1, int c2) {
        std::string s;
        for (int c = c1; c <= c2; ++c)
            s += static_cast<char>(platform::GraphicsTextCells()[(r - 1) * platform::kColumns + (c - 1)]);
        return s;
    }

    TypingFrontend fe;
    config::ConfigRecord saved_{};
};

}  // namespace chart_test
