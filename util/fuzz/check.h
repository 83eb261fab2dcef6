#pragma once
// The fuzz targets' promises: one that does not hold is reported and ends the run as a finding.
#include <cstdio>
#include <cstdlib>

namespace util::fuzz {

inline void Check(bool promise, const char* what) {
    if (promise) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

}  // namespace util::fuzz
