// One step of the moment on the work screen (an Up key: the second chart recomputed and
// redrawn incrementally, its table and the life points rewritten) against a full redraw of
// the screen, and their ratio in the same run. Goal: a step at most 0.5 ms and at most a
// tenth of a full redraw. The step once more with the Swiss Ephemeris computing the chart: still
// at most 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "chart/bench/bench_screen.h"
#include "chart/graphics_text.h"
#include "chart/side_panel.h"
#include "chart/work_screen.h"
#include "config/config.h"
#include "platform/host.h"
#include "util/real48.h"

namespace {

void RunSteps(benchmark::State& state, engine::Ephemeris ephemeris) {
    engine::ProgramEngineState().ephemeris = ephemeris;
    {
        chart::bench::BenchScreen screen({});
        for (auto _ : state) {
            screen.Step();
            benchmark::DoNotOptimize(platform::GraphicsPixels());
        }
    }
    engine::ProgramEngineState().ephemeris = engine::Ephemeris::kOrx;
}

void BM_TransitStep(benchmark::State& state) {
    RunSteps(state, engine::Ephemeris::kOrx);
}
BENCHMARK(BM_TransitStep)->Unit(benchmark::kMicrosecond)->Repetitions(7);

void BM_SwissTransitStep(benchmark::State& state) {
    RunSteps(state, engine::Ephemeris::kSwiss);
}
BENCHMARK(BM_SwissTransitStep)->Unit(benchmark::kMicrosecond)->Repetitions(7);

void BM_FullRedraw(benchmark::State& state) {
    chart::bench::BenchScreen screen({});
    const config::ConfigRecord& config = *config::ConfigPointer();
    for (auto _ : state) {
        chart::RebuildWorkScreen(screen.state);
        chart::FullRedraw(screen.state, screen.charts, config.Subject, config.Moment);
        chart::RedrawSecondChart(screen.state, screen.charts);
        benchmark::DoNotOptimize(platform::GraphicsPixels());
    }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond)->Repetitions(7);

// Prints as usual and keeps each benchmark's median time per iteration over its repetitions
// for the ratio (a shared machine's load comes and goes).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds[run.run_name.function_name] = run.GetAdjustedRealTime() * 1e-6;
    }
    std::map<std::string, double> seconds;  // in the unit above, microseconds, scaled to seconds
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto step = reporter.seconds.find("BM_TransitStep"), full = reporter.seconds.find("BM_FullRedraw");
    if (step != reporter.seconds.end() && full != reporter.seconds.end()) {
        std::printf(
            "medians of 7 runs: one step %.4f ms (goal at most 0.5 ms); full redraw %.4f ms; step / full = "
            "%.3f (goal at most 0.1)\n",
            step->second * 1e3, full->second * 1e3, step->second / full->second);
    }
    if (const auto swiss = reporter.seconds.find("BM_SwissTransitStep"); swiss != reporter.seconds.end()) {
        std::printf("one step with the Swiss Ephemeris %.4f ms (goal at most 0.5 ms: %s)\n",
                    swiss->second * 1e3, swiss->second <= 0.5e-3 ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    return 0;
}
