#pragma once
// The two ways a detected period of an analysed sample becomes one period of
// 8192 samples: a linear stretch in place, and a cyclic 4-point cubic
// (Catmull-Rom) read. Neither allocates; both may run on any thread.
#include <cstdint>

// Stretches the first n samples of buffer in place to 8192: output i takes
// input position i (n - 1) / 8191, buffer[0] stays. n of 0 or 8192 changes
// nothing; n of 1 repeats buffer[0]. For n above 8192 the buffer holds n
// samples; negative n changes nothing.
void StretchPeriodLinear(float* buffer, int32_t n);

// Writes 8192 samples of the periodic signal source[0 .. n - 1] into
// destination: sample i read at position i * step, cyclically, so positions
// past n wrap to the start. n of 0 or less writes zeros.
void ResamplePeriodCubic(const float* source, int32_t n, float* destination, double step);
