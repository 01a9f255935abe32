#pragma once
// Peak detection on one frame's magnitude spectrum: only the bins that stand
// out as peaks keep their level, every other bin is lowered by
// 10^(-6 amount) (at amount 1 by a factor of 10^6), so tonal lines stand
// clear of the noise and of their own window leakage.
//
// A bin i (2 <= i <= n - 3) is a peak when it lies above the threshold
// (the largest bin times 10^(thresholdDb / 20)), above both neighbours, and
// each neighbour lies above the bin beyond it: strictly rising over two bins,
// strictly falling over two bins. Spectra shorter than 5 bins have no peaks.
// Nothing happens for an amount of 1e-10 or less (or NaN). In place, no
// scratch: it runs on the audio thread inside the frame analysis.
#include <cstdint>

namespace spectrum {

void KeepPeaks(float* x, int32_t n, double amount, double thresholdDb);

}  // namespace spectrum
