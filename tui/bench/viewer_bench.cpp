// The text viewer on a manual of 16 000 lines of 79 characters, with a heap that holds it:
// opening it (reading every line and showing the first page), jumping to its end, and a search
// that finds nothing and so reads every line. Each should take at most 30 ms (each iteration
// opens the viewer anew, so the iterations are few and fixed). The run also
// prints how many such lines the default heap holds before " Datei zu groß ".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/host.h"
#include "platform/pc.h"
#include "tui/keys.h"
#include "tui/viewer.h"
#include "tui/windows.h"
#include "util/cp437.h"

using namespace util::literals;

namespace {

using Clock = std::chrono::steady_clock;

// Types the keys and notes the host time at every key wait, also of a form polling for keys.
class Stopwatch : public platform::Frontend {
  public:
    void Poll(platform::PollKind kind, uint32_t ms) override {
        if (kind == platform::PollKind::kDelay) {
            platform::AdvanceClock(ms);
            return;
        }
        if (kind == platform::PollKind::kKeyTest && (platform::KeysBuffered() != 0 || ++idle_ < 100)) return;
        idle_ = 0;
        waits.push_back(Clock::now());
        if (keys.empty()) throw platform::StopRun{};
        platform::PushKey(keys.front().first, keys.front().second);
        keys.pop_front();
    }
    std::deque<std::pair<uint8_t, uint8_t>> keys;
    std::vector<Clock::time_point> waits;

  private:
    int idle_ = 0;
};

const std::string& Manual() {
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / ("orx_bench_" + std::to_string(getpid()) + ".DOC"))
                .string();
        std::ofstream out(p, std::ios::binary);
        for (int i = 1; i <= 16000; ++i) {
            std::string line = "Zeile " + std::to_string(i) + " ";
            while (line.size() < 79) line += static_cast<char>('a' + line.size() % 26);
            out << line << "\r\n";
        }
        return p;
    }();
    return path;
}

// A PC as the main menu leaves it: the outer window and the menu window open.
void StartMachine(Stopwatch& watch, std::size_t heap) {
    platform::MachineOptions options;
    options.heap_bytes = heap;
    platform::InitMachine(options);
    platform::SetFrontend(&watch);
    platform::SetTextAttr(0x1F);
    tui::InitWindows();
    tui::OpenWindowCentered(23, 78, tui::kFramed, "ORX");
    tui::OpenWindowAt(2, 3, 7, 17, tui::kFramed, "Hauptmenü"_cp437);
}

// One viewer call with these keys after the first page; the time between two key waits.
double Seconds(std::deque<std::pair<uint8_t, uint8_t>> keys, std::size_t from, std::size_t to,
               Clock::time_point* start = nullptr) {
    Stopwatch watch;
    StartMachine(watch, 4 * 1024 * 1024);
    watch.keys = std::move(keys);
    watch.keys.emplace_back(27, 1);
    const Clock::time_point begin = Clock::now();
    tui::ShowTextFile(Manual(), "", 1);
    platform::SetFrontend(nullptr);
    if (start) *start = begin;
    const Clock::time_point a = from == 0 ? begin : watch.waits.at(from - 1);
    return std::chrono::duration<double>(watch.waits.at(to - 1) - a).count();
}

void BM_OpenManual(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(Seconds({}, 0, 1));
}
BENCHMARK(BM_OpenManual)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_JumpToEnd(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(Seconds({{0, tui::kScanEnd}}, 1, 2));
}
BENCHMARK(BM_JumpToEnd)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// "V", a text that no line holds, Enter: from the form's end to the page after the search.
void BM_SearchThatFindsNothing(benchmark::State& state) {
    std::deque<std::pair<uint8_t, uint8_t>> keys = {{'v', 0}};
    for (char c : std::string("nirgendwo")) keys.emplace_back(c, 0);
    keys.emplace_back(13, 28);
    const std::size_t enter_wait = keys.size();  // the wait that hands out Enter
    for (auto _ : state) state.SetIterationTime(Seconds(keys, enter_wait, enter_wait + 1));
}
BENCHMARK(BM_SearchThatFindsNothing)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// Lines of 79 characters that the default heap holds: the count the viewer shows at the end.
int LinesInTheDefaultHeap() {
    Stopwatch watch;
    StartMachine(watch, platform::MachineOptions{}.heap_bytes);
    watch.keys = {{tui::kKeyEnter, 28}, {0, tui::kScanEnd}};
    int count = 0;
    try {
        tui::ShowTextFile(Manual(), "", 1);
    } catch (const platform::StopRun&) {
        // The status row: the top line and, behind the "/", the number of lines read.
        const uint8_t* screen = platform::ScreenMemory();
        std::string row;
        for (int c = 46; c <= 49; ++c) row.push_back(static_cast<char>(screen[platform::CellOffset(c, 1)]));
        count = std::stoi(row);
    }
    platform::SetFrontend(nullptr);
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("lines of 79 characters in the default heap of %zu bytes: %d of 16000\n",
                platform::MachineOptions{}.heap_bytes, LinesInTheDefaultHeap());
    std::filesystem::remove(Manual());
    return 0;
}
