#pragma once
// The frame that the wide builds of the cubic read share: the checks of the
// rate, the start and the limit, the fixed-point positions laid out in stack
// chunks that continue one fill exactly (so any count runs without the heap,
// the audio thread's rule), and the zeros after the last position inside
// the limit. Each build passes its own interpolation loop.
//
// Private to the wide build files: everything has internal linkage, so no
// code compiled for one instruction set can stand in for another build's
// copy at link time.
#include <cstdint>

#include "dsp/simd/vector/SampleBuilds.h"

namespace SimdKernels::cubic {
namespace {

// A read position: the sample index in the high 32 bits, the fraction in
// the low 32 (position times 2^32).
using PositionEntry = int64_t;

constexpr int32_t kPositionChunk = 1024;

// trunc(value * 2^32) when it fits a signed 64-bit integer.
inline bool ToFixed(double value, int64_t* fixed) {
    const double scaled = value * 4294967296.0;
    if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0)) return false;
    *fixed = static_cast<int64_t>(scaled);
    return true;
}

// Every tap index is held inside source[0 .. last]: a position at index 0
// reads source[0] in place of the sample before the buffer.
inline int64_t ClampIndex(int64_t k, int64_t last) { return k < 0 ? 0 : (k > last ? last : k); }

// loop(source, last, out, positions, n) interpolates n outputs; last is the
// highest index it may read. The fill has its base build at every level.
template <class Loop>
inline void Read(float* out, int32_t count, const float* source, int32_t limit, double startPosition, double rate,
                 Loop&& loop) {
    if (count <= 0) return;
    int64_t start = 0, step = 0;
    int32_t done = 0;
    if (rate > 0.0 && limit >= -1 && ToFixed(startPosition, &start) && ToFixed(rate, &step) && step > 0) {
        const int64_t fixedLimit = static_cast<int64_t>(limit) * 4294967296LL;
        const int64_t last = static_cast<int64_t>(limit) + 1;
        alignas(64) PositionEntry positions[kPositionChunk];
        int64_t p = start;
        while (done < count) {
            const int32_t n = count - done < kPositionChunk ? count - done : kPositionChunk;
            int32_t counted = 0;
            p = Misc01_Sse(positions, n, p, step, fixedLimit, &counted);
            loop(source, last, out + done, positions, counted);
            done += counted;
            if (counted < n) break;
        }
    }
    for (int32_t i = done; i < count; ++i) out[i] = 0.0f;
}

}  // namespace
}  // namespace SimdKernels::cubic
