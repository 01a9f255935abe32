// Base builds of the position fill, the variable-rate cubic read, the
// dB-per-octave slope and the byte scrambler.
#include "dsp/simd/vector/SampleBuilds.h"

#include <cmath>

#include "platform/vector/KVec.h"

namespace SimdKernels {

int64_t Misc01_Sse(int64_t* positions, int32_t count, int64_t start, int64_t step, int64_t limit, int32_t* outCount) {
    int64_t p = start;
    for (int32_t i = 0; i < count; ++i) {
        positions[i] = p;
        int64_t next = 0;
        const bool overflow = __builtin_add_overflow(p, step, &next);
        if (overflow || next > limit) {
            *outCount = i;
            // An overflowed position is never handed on: the stop is reported at
            // the largest representable position in its direction.
            return overflow ? (step > 0 ? INT64_MAX : INT64_MIN) : next;
        }
        p = next;
    }
    *outCount = count;
    return p;
}

namespace {

constexpr double kFixedOne = 4294967296.0;  // 2^32
constexpr int32_t kPositionChunk = 1024;

// trunc(value * 2^32) when it fits a signed 64-bit integer.
bool ToFixed(double value, int64_t* fixed) {
    const double scaled = value * kFixedOne;
    if (!(scaled > -9223372036854775808.0 && scaled < 9223372036854775808.0)) return false;
    *fixed = static_cast<int64_t>(scaled);
    return true;
}

inline float SampleCatmullRom(float ym1, float y0, float y1, float y2, float t) {
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
    const float c3 = 0.5f * (y2 - ym1) + 1.5f * (y0 - y1);
    return ((c3 * t + c2) * t + c1) * t + y0;
}

inline int64_t ClampIndex(int64_t k, int64_t last) { return k < 0 ? 0 : (k > last ? last : k); }

}  // namespace

void VariableRateCubicRead_Sse(float* out, int32_t count, const float* source, int32_t limit, double startPosition,
                               double rate) {
    if (count <= 0) return;
    int64_t start = 0, step = 0;
    if (!(rate > 0.0) || limit < -1 || !ToFixed(startPosition, &start) || !ToFixed(rate, &step) || step <= 0) {
        KVec::Zero(out, count);
        return;
    }
    const int64_t fixedLimit = static_cast<int64_t>(limit) * 4294967296LL;
    const int64_t last = static_cast<int64_t>(limit) + 1;  // highest index read

    // Positions come in chunks on the stack; consecutive chunks continue the
    // fixed-point sequence exactly, so the result equals one long fill and no
    // block needs the heap.
    alignas(32) int64_t positions[kPositionChunk];
    int32_t done = 0;
    int64_t p = start;
    while (done < count) {
        const int32_t n = count - done < kPositionChunk ? count - done : kPositionChunk;
        int32_t counted = 0;
        p = Misc01(positions, n, p, step, fixedLimit, &counted);
        float* o = out + done;
        for (int32_t i = 0; i < counted; ++i) {
            const int64_t k = positions[i] >> 32;
            const float t = static_cast<float>(static_cast<uint32_t>(positions[i])) * (1.0f / 4294967296.0f);
            if (k >= 1 && k + 2 <= last) {
                const float* s = source + k;
                o[i] = SampleCatmullRom(s[-1], s[0], s[1], s[2], t);
            } else {
                o[i] = SampleCatmullRom(source[ClampIndex(k - 1, last)], source[ClampIndex(k, last)],
                                        source[ClampIndex(k + 1, last)], source[ClampIndex(k + 2, last)], t);
            }
        }
        done += counted;
        if (counted < n) break;
    }
    KVec::Zero(out + done, count - done);
}

void DbGainRamp_Sse(float* out, const float* in, int32_t n, double slope, double sampleRate) {
    if (n <= 0) return;
    const float b = static_cast<float>(slope * 0.16609640474436813);
    const double c = 1.0 / (40.0 * static_cast<double>(n));
    float ratio[1024];
    for (int32_t first = 0; first < n; first += 1024) {
        const int32_t m = n - first < 1024 ? n - first : 1024;
        for (int32_t j = 0; j < m; ++j) {
            const float r = static_cast<float>(static_cast<double>(first + j) * sampleRate * c);
            ratio[j] = r > 1.0f ? r : 1.0f;
        }
        KVec::LnInPlace(ratio, m);
        KVec::MulCInPlace(b, ratio, m);
        KVec::ExpInPlace(ratio, m);
        KVec::Mul(in + first, ratio, out + first, m);
    }
}

int32_t ByteScrambler_Sse(uint8_t* buffer, int32_t length, uint8_t* state) {
    if (length <= 0) return 0;
    uint8_t key = *state;
    for (int32_t i = 0; i < length; ++i) {
        buffer[i] ^= key;
        key = static_cast<uint8_t>(static_cast<uint8_t>(key + 0x6D) ^ 0xA5);
    }
    *state = key;
    return 0;
}

}  // namespace SimdKernels
