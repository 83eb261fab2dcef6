#pragma once
// The hand-written benchmarks' timing: the wall-clock seconds of one call, and the median of
// several, which a shared machine's passing load moves least.
#include <algorithm>
#include <chrono>
#include <vector>

namespace util::bench {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F>
double Seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace util::bench
