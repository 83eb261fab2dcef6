// Charts per second of the chart computation, full and houses only, and the same positions from the
// Swiss Ephemeris' analytical series (no data files) as a yardstick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/chart.h"

extern "C" {
#include <swephexp.h>
}

namespace {

struct Moment {
    double jd, lat, lon;
};

// A spread of moments and places from 1100 to 3300, the range the name form accepts.
const std::vector<Moment>& Moments() {
    static const std::vector<Moment> moments = [] {
        std::vector<Moment> m;
        unsigned seed = 12345;
        auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) / 16777216.0;
        };
        for (int i = 0; i < 1024; ++i) {
            m.push_back({2122832.5 + next() * 803892, -65 + next() * 130, -180 + next() * 360});
        }
        return m;
    }();
    return moments;
}

void RunEngine(benchmark::State& state, char hs) {
    const auto& moments = Moments();
    engine::Chart c;
    c.houseSystem = hs;
    size_t i = 0;
    for (auto _ : state) {
        const Moment& m = moments[i++ & 1023];
        c.moment = m.jd;
        c.latitude = m.lat;
        c.longitude = m.lon;
        engine::ComputeChart(c);
        benchmark::DoNotOptimize(c);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ComputeChartFull(benchmark::State& state) {
    RunEngine(state, 'P');
}
void BM_ComputeChartHousesOnly(benchmark::State& state) {
    RunEngine(state, 'p');
}

// Sun, Moon, Mercury to Pluto, the mean node and the Placidus houses with Ascendant and Medium Coeli.
void BM_SwissEphemerisMoshier(benchmark::State& state) {
    const auto& moments = Moments();
    double xx[6];
    double cusps[13];
    double ascmc[10];
    char err[256];
    size_t i = 0;
    for (auto _ : state) {
        const Moment& m = moments[i++ & 1023];
        for (int body = SE_SUN; body <= SE_PLUTO; ++body) {
            swe_calc_ut(m.jd, body, SEFLG_MOSEPH | SEFLG_SPEED, xx, err);
            benchmark::DoNotOptimize(xx);
        }
        swe_calc_ut(m.jd, SE_MEAN_NODE, SEFLG_MOSEPH, xx, err);
        swe_houses_ex(m.jd, SEFLG_MOSEPH, m.lat, m.lon, 'P', cusps, ascmc);
        benchmark::DoNotOptimize(cusps);
        benchmark::DoNotOptimize(ascmc);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ComputeChartFull);
BENCHMARK(BM_ComputeChartHousesOnly);
BENCHMARK(BM_SwissEphemerisMoshier);

// Prints as usual and remembers the time per chart of each run for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> nsPerChart;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Single runs, or the mean of repetitions.
            if (r.error_occurred || (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean")) continue;
            nsPerChart[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    swe_set_ephe_path(nullptr);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.nsPerChart;
    auto get = [&](const char* n) {
        const auto it = t.find(n);
        return it == t.end() ? 0.0 : it->second;
    };
    const double full = get("BM_ComputeChartFull");
    const double houses = get("BM_ComputeChartHousesOnly");
    const double swe = get("BM_SwissEphemerisMoshier");
    if (full > 0 && swe > 0) {
        std::printf("\nfull chart:   %.2f us, %.0f charts/s\n", full / 1000, 1e9 / full);
        if (houses > 0) std::printf("houses only:  %.2f us, %.0f charts/s\n", houses / 1000, 1e9 / houses);
        std::printf("Swiss Ephemeris (Moshier), same positions: %.2f us per chart\n", swe / 1000);
        std::printf("ratio Swiss Ephemeris / ComputeChart: %.2f (above 1: ComputeChart is faster)\n",
                    swe / full);
    }
    swe_close();
    benchmark::Shutdown();
    return 0;
}
