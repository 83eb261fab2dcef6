// One step of the moment on the work screen (an Up key) as the terminal frontend sends it,
// in each of its ways to show the graphics screen: characters (the changed cells), a sixel
// picture (the changed part only) and a kitty picture (the changed tiles only, at scale 2 in cells of 10 x 20
// pixels). Reports the time of the step with its terminal output and the bytes written. Goals: in characters
// at most 2 ms and 8 KB a step, as a picture at most 10 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "chart/bench/bench_screen.h"
#include "chart/graphics_text.h"
#include "chart/side_panel.h"
#include "chart/work_screen.h"
#include "config/config.h"
#include "frontend/render.h"
#include "frontend/term/term_image.h"
#include "frontend/term/term_screen.h"
#include "platform/host.h"

namespace {

// With the cells below this gives 200 x 10 = 2000 by 60 x 20 = 1200 pixels for a picture. Both
// sizes are fixed, so results don't depend on the terminal the benchmark is started from.
constexpr frontend::TermSize kTerminal{200, 60};
constexpr int kCellWidth = 10, kCellHeight = 20;

frontend::TermPicture Characters() {
    int palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = platform::PaletteEntry(i);
    return frontend::CharacterPicture(platform::GraphicsPixels(), platform::GraphicsWidth(),
                                      platform::GraphicsHeight(), palette, platform::GraphicsShownText(),
                                      platform::GraphicsShownSymbols(), kTerminal);
}

// Each pass compares with the picture of the pass before, as the frontend does with what it last
// sent. The first picture is built before the timed loop, so even the first pass pays for one step
// and not for a full screen.
void BM_CharacterStep(benchmark::State& state) {
    chart::bench::BenchScreen screen({});
    frontend::TermPicture shown = Characters();
    double bytes = 0;
    for (auto _ : state) {
        screen.Step();
        frontend::TermPicture next = Characters();
        const std::string out = frontend::TermUpdate(shown, next, true);
        bytes += static_cast<double>(out.size());
        shown = std::move(next);
    }
    // kAvgIterations divides the sum by the passes: 30000 bytes over 10 passes are reported as
    // 3000 a step.
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}
// Aggregates such as the median exist only with repetitions, and MedianReporter reads nothing
// else.
BENCHMARK(BM_CharacterStep)->Unit(benchmark::kMillisecond)->Repetitions(5);

void ImageStep(benchmark::State& state, frontend::ImageProtocol protocol) {
    chart::bench::BenchScreen screen({});
    const int w = platform::GraphicsWidth(), h = platform::GraphicsHeight();
    uint32_t rgb[16];
    for (int i = 0; i < 16; ++i) rgb[i] = frontend::StandardColour(platform::PaletteEntry(i));
    const frontend::ImagePlacement at =
        frontend::PlaceImage(w, h, kTerminal.columns, kTerminal.rows, kCellWidth, kCellHeight);
    // A copy, since a step may draw into the same buffer; through a mere pointer the comparison
    // could then find no change.
    std::vector<uint8_t> shown(platform::GraphicsPixels(), platform::GraphicsPixels() + w * h);
    double bytes = 0;
    for (auto _ : state) {
        screen.Step();
        const uint8_t* pixels = platform::GraphicsPixels();
        frontend::PixelRect part = frontend::ChangedRect(shown.data(), pixels, w, h);
        std::string out;
        if (protocol == frontend::ImageProtocol::kSixel) {
            int column = 0, row = 0;
            // column and row receive the cell where the part begins. The frontend moves the cursor
            // there; here they are dropped, so the bytes count picture data without cursor
            // sequences.
            part = frontend::CellAlignedRect(part, at.scale, kCellWidth, kCellHeight, column, row);
            out = frontend::SixelImage(pixels, w, part, rgb, at.scale);
        } else {
            // The tile size equals kKittyTile in term_frontend.cpp; change both together, or the
            // figures stop describing the frontend.
            for (const frontend::PixelRect& tile : frontend::ChangedTiles(shown.data(), pixels, w, h, 16))
                out += frontend::KittyUpdate(pixels, w, tile, rgb, at.scale);
        }
        bytes += static_cast<double>(out.size());
        // Must follow the encoding: ChangedTiles still needs the old frame.
        shown.assign(pixels, pixels + w * h);
    }
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
    state.counters["scale"] = at.scale;
}
void BM_SixelStep(benchmark::State& state) {
    ImageStep(state, frontend::ImageProtocol::kSixel);
}
void BM_KittyStep(benchmark::State& state) {
    ImageStep(state, frontend::ImageProtocol::kKitty);
}
BENCHMARK(BM_SixelStep)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_KittyStep)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Prints the usual console table and also keeps the median of each benchmark for the summary in
// main.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const auto bytes = run.counters.find("bytes");
                // function_name lacks the suffix for repetitions, so main finds the entry by the
                // plain name. The time is in the unit of the benchmark, hence kMillisecond at each
                // registration.
                medians[run.run_name.function_name] = {
                    run.GetAdjustedRealTime(), bytes == run.counters.end() ? 0.0 : double(bytes->second)};
            }
    }
    std::map<std::string, std::pair<double, double>> medians;  // ms, bytes
};

}  // namespace

// The goals are only printed beside the medians: a missed goal still exits with 0.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::pair<const char*, double> goals[] = {
        {"BM_CharacterStep", 2.0}, {"BM_SixelStep", 10.0}, {"BM_KittyStep", 10.0}};
    for (const auto& [name, goal_ms] : goals) {
        const auto found = reporter.medians.find(name);
        // A benchmark left out by a filter on the command line has no median and is skipped.
        if (found == reporter.medians.end()) continue;
        std::printf("%s: median %.3f ms a step (goal at most %.0f ms), %.0f bytes%s\n", name,
                    found->second.first, goal_ms, found->second.second,
                    std::string(name) == "BM_CharacterStep" ? " (goal at most 8192)" : "");
    }
    benchmark::Shutdown();
    return 0;
}
