#include "engine/lanes.h"

#include <atomic>
#include <cmath>
#include <cstdint>

#if defined(ORX_ENGINE_MVEC)
#include <immintrin.h>
// The four-lane variants take and give 256-bit vectors in registers. GCC passes them so to a
// declaration compiled for AVX2 by its target attribute; clang passes them in memory there,
// which the library does not read, so a clang build keeps to the two-lane variants.
#if !defined(__clang__)
#define ORX_ENGINE_AVX2
#endif
#endif

namespace engine {

namespace {

struct LaneFunctions {
    MathPath path;
    void (*sin)(const Lanes&, Lanes&);
    void (*sinCos)(const Lanes&, Lanes&, Lanes&, int);
    void (*atan)(const Lanes&, Lanes&);
};

void ScalarSin(const Lanes& x, Lanes& s) {
    for (int i = 0; i < kLaneCount; ++i) s.v[i] = std::sin(x.v[i]);
}
void ScalarSinCos(const Lanes& x, Lanes& s, Lanes& c, int count) {
    for (int i = 0; i < count; ++i) {
        s.v[i] = std::sin(x.v[i]);
        c.v[i] = std::cos(x.v[i]);
    }
}
void ScalarAtan(const Lanes& x, Lanes& a) {
    for (int i = 0; i < kLaneCount; ++i) a.v[i] = std::atan(x.v[i]);
}

constexpr LaneFunctions kScalar{MathPath::kScalar, ScalarSin, ScalarSinCos, ScalarAtan};

#if defined(ORX_ENGINE_MVEC)

// glibc's vector variants (libmvec) by their vector-ABI names: 'b' two lanes SSE2, 'd' four lanes
// AVX2. sincos takes one pointer per lane for each result.
extern "C" {
__m128d _ZGVbN2v_sin(__m128d);
__m128d _ZGVbN2v_atan(__m128d);
void _ZGVbN2vvv_sincos(__m128d, __m128i, __m128i);
}

void Sse2Sin(const Lanes& x, Lanes& s) {
    for (int i = 0; i < kLaneCount; i += 2) _mm_store_pd(s.v + i, _ZGVbN2v_sin(_mm_load_pd(x.v + i)));
}
void Sse2SinCos(const Lanes& x, Lanes& s, Lanes& c, int count) {
    for (int i = 0; i < count; i += 2) {
        const __m128i sp =
            _mm_set_epi64x(reinterpret_cast<intptr_t>(s.v + i + 1), reinterpret_cast<intptr_t>(s.v + i));
        const __m128i cp =
            _mm_set_epi64x(reinterpret_cast<intptr_t>(c.v + i + 1), reinterpret_cast<intptr_t>(c.v + i));
        _ZGVbN2vvv_sincos(_mm_load_pd(x.v + i), sp, cp);
    }
}
void Sse2Atan(const Lanes& x, Lanes& a) {
    for (int i = 0; i < kLaneCount; i += 2) _mm_store_pd(a.v + i, _ZGVbN2v_atan(_mm_load_pd(x.v + i)));
}

constexpr LaneFunctions kSse2{MathPath::kSse2, Sse2Sin, Sse2SinCos, Sse2Atan};

#if defined(ORX_ENGINE_AVX2)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
extern "C" {
__attribute__((target("avx2,fma"))) __m256d _ZGVdN4v_sin(__m256d);
__attribute__((target("avx2,fma"))) __m256d _ZGVdN4v_atan(__m256d);
__attribute__((target("avx2,fma"))) void _ZGVdN4vvv_sincos(__m256d, __m256i, __m256i);
}

// Compiled for AVX2 and called only after the processor check below.
__attribute__((target("avx2,fma"))) void Avx2Sin(const Lanes& x, Lanes& s) {
    for (int i = 0; i < kLaneCount; i += 4) _mm256_store_pd(s.v + i, _ZGVdN4v_sin(_mm256_load_pd(x.v + i)));
}
__attribute__((target("avx2,fma"))) void Avx2SinCos(const Lanes& x, Lanes& s, Lanes& c, int count) {
    for (int i = 0; i < count; i += 4) {
        const __m256i sp = _mm256_set_epi64x(
            reinterpret_cast<intptr_t>(s.v + i + 3), reinterpret_cast<intptr_t>(s.v + i + 2),
            reinterpret_cast<intptr_t>(s.v + i + 1), reinterpret_cast<intptr_t>(s.v + i));
        const __m256i cp = _mm256_set_epi64x(
            reinterpret_cast<intptr_t>(c.v + i + 3), reinterpret_cast<intptr_t>(c.v + i + 2),
            reinterpret_cast<intptr_t>(c.v + i + 1), reinterpret_cast<intptr_t>(c.v + i));
        _ZGVdN4vvv_sincos(_mm256_load_pd(x.v + i), sp, cp);
    }
}
__attribute__((target("avx2,fma"))) void Avx2Atan(const Lanes& x, Lanes& a) {
    for (int i = 0; i < kLaneCount; i += 4) _mm256_store_pd(a.v + i, _ZGVdN4v_atan(_mm256_load_pd(x.v + i)));
}
#pragma GCC diagnostic pop

constexpr LaneFunctions kAvx2{MathPath::kAvx2, Avx2Sin, Avx2SinCos, Avx2Atan};

bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

#endif  // ORX_ENGINE_AVX2

#endif

const LaneFunctions* FunctionsFor(MathPath path) {
#if defined(ORX_ENGINE_AVX2)
    if (path == MathPath::kAvx2 && HasAvx2()) return &kAvx2;
#endif
#if defined(ORX_ENGINE_MVEC)
    if (path >= MathPath::kSse2) return &kSse2;
#endif
    (void)path;
    return &kScalar;
}

std::atomic<const LaneFunctions*>& Current() {
    static std::atomic<const LaneFunctions*> current{FunctionsFor(MathPath::kAvx2)};
    return current;
}

const LaneFunctions& Use() {
    return *Current().load(std::memory_order_relaxed);
}

}  // namespace

MathPath BestMathPath() {
    return FunctionsFor(MathPath::kAvx2)->path;
}

MathPath SelectMathPath(MathPath wanted) {
    const LaneFunctions* f = FunctionsFor(wanted);
    Current().store(f, std::memory_order_relaxed);
    return f->path;
}

MathPath CurrentMathPath() {
    return Use().path;
}

std::string_view MathPathName(MathPath path) {
    switch (path) {
        case MathPath::kAvx2:
            return "AVX2, 4 lanes";
        case MathPath::kSse2:
            return "SSE2, 2 lanes";
        case MathPath::kScalar:
            break;
    }
    return "scalar";
}

void SinLanes(const Lanes& x, Lanes& s) {
    Use().sin(x, s);
}
void SinCosLanes(const Lanes& x, Lanes& s, Lanes& c, int count) {
    Use().sinCos(x, s, c, count);
}
void AtanLanes(const Lanes& x, Lanes& a) {
    Use().atan(x, a);
}

}  // namespace engine
