#pragma once
// The harmonic weighting of a magnitude spectrum: each bin is weighted by the
// magnitudes at its second and third harmonics, blended with the unchanged
// spectrum by t = (1 - amount)^16, and the peak level is restored. In place;
// its scratch is per call (stack up to 1024 bins, a pooled block above), so
// the audio and GUI threads may call it at once. Nothing for an amount of
// 1e-10 or less or a peak of 1e-5 or less.
#include <cstdint>

namespace spectrum {

void Deharmonize(float* x, int32_t n, double amount);

// The blend factor t for an amount: 1 - amount squared four times.
double DeharmonizeBlend(double amount);

}  // namespace spectrum
