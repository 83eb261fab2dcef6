// Sine, cosine and arctangent of eight values at once, for the planets' stages: through glibc's vector
// functions where the build has them (two lanes with SSE2 on every x86-64 processor, four lanes with
// AVX2 where the processor has it), and one value at a time through the maths library elsewhere.
#pragma once

#include <string_view>

namespace engine {

inline constexpr int kLaneCount = 8;

struct alignas(32) Lanes {
    double v[kLaneCount];
};

enum class MathPath : int { kScalar, kSse2, kAvx2 };

// The widest path that this build and this processor offer.
MathPath BestMathPath();
// Chooses the path for all following computations: the one asked for, or the widest available below
// it. Returns the path now in use. Call it before charts are computed on other threads.
MathPath SelectMathPath(MathPath wanted);
MathPath CurrentMathPath();
std::string_view MathPathName(MathPath path);

// The first count lanes (rounded up to the vector width) are computed; the rest of the output is not.
void SinLanes(const Lanes& x, Lanes& sin);
void SinCosLanes(const Lanes& x, Lanes& sin, Lanes& cos, int count = kLaneCount);
void AtanLanes(const Lanes& x, Lanes& atan);

}  // namespace engine
