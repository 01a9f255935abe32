#include "dsp/saturation/KHarmonicGenerator.h"

#include "core/memory/KPooledBuffer.h"
#include "dsp/saturation/HarmonicVectorOps.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPresent = 1e-8;
constexpr int32_t kHarmonicStackSamples = 1024;
// Longer blocks run in pieces of this many samples through one pooled block,
// which keeps the scratch request bounded whatever the count.
constexpr int32_t kHarmonicPooledSamples = 16384;
constexpr int32_t kScratchBlocks = 4;

bool Present(double amount) { return std::fabs(amount) > kPresent; }

// The polynomial path over one piece of at most the scratch size. `scratch`
// holds kScratchBlocks blocks of `stride` floats.
void AddHarmonics(const KHarmonicRecord& r, int highest, float* samples, int32_t n, float* scratch, int32_t stride) {
    float* x = scratch;           // T1 = the clamped driven signal
    float* t = scratch + stride;  // 2 x
    float* a = scratch + 2 * stride;
    float* b = scratch + 3 * stride;

    harmonicops::MulC(samples, static_cast<float>(r.Drive), x, n);    // d = sample * drive
    harmonicops::MulC(x, static_cast<float>(r.H1), samples, n);       // out = d * h1, before clamping
    harmonicops::Clamp(x, x, n, -1.0f, 1.0f);                         // x = clamp(d)
    harmonicops::MulC(x, 2.0f, t, n);                                 // t = 2x
    harmonicops::Mul(t, x, a, n);                                     // T2' = 2x^2
    harmonicops::AddScaled(samples, a, n, static_cast<float>(r.H2));  // out += h2 T2'
    harmonicops::AddC(a, -1.0f, a, n);                                // T2 = T2' - 1

    const double amounts[6] = {0.0, r.H1, r.H2, r.H3, r.H4, r.H5};
    float* previous = x;  // T(k-1)
    float* current = a;   // T(k)
    float* next = b;
    for (int k = 2; k < highest; ++k) {
        harmonicops::Mul(t, current, next, n);
        harmonicops::SubInPlace(next, previous, n);  // T(k+1) = t T(k) - T(k-1)
        const float amount = static_cast<float>(amounts[k + 1]);
        if (k + 1 == 4) {
            // Even orders enter less their value at 0, so silence stays silent.
            harmonicops::AddC(next, -1.0f, next, n);
            harmonicops::AddScaled(samples, next, n, amount);
            harmonicops::AddC(next, 1.0f, next, n);
        } else {
            harmonicops::AddScaled(samples, next, n, amount);
        }
        float* freed = previous;
        previous = current;
        current = next;
        next = freed;
    }
}

}  // namespace

void KHarmonicGenerator(const KHarmonicRecord& r, float* samples, int32_t count) {
    if (count <= 0) return;
    int highest = 0;
    if (Present(r.H5))
        highest = 5;
    else if (Present(r.H4))
        highest = 4;
    else if (Present(r.H3))
        highest = 3;
    else if (Present(r.H2))
        highest = 2;
    else if (Present(r.H1))
        highest = 1;

    if (highest == 0) {
        harmonicops::Zero(samples, count);
        return;
    }
    if (highest == 1) {
        harmonicops::MulCInPlace(static_cast<float>(r.Drive * r.H1), samples, count);
        return;
    }
    if (count <= kHarmonicStackSamples) {
        float scratch[kScratchBlocks * kHarmonicStackSamples];
        AddHarmonics(r, highest, samples, count, scratch, kHarmonicStackSamples);
        return;
    }
    const int32_t stride = std::min(count, kHarmonicPooledSamples);
    KPooledBufferHolder block(static_cast<int32_t>(kScratchBlocks * stride * sizeof(float)));
    float* scratch = block.As<float>();
    for (int32_t done = 0; done < count; done += stride)
        AddHarmonics(r, highest, samples + done, std::min(stride, count - done), scratch, stride);
}
