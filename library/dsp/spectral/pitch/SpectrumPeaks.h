#pragma once
// Two routines of the pitch detection on magnitude spectra: picking the peaks
// (and the valleys between them), and a smoothing of three forward-backward
// exponential stages. Allocation free; they may run on any thread.
#include <cstdint>

// The peaks of v[0 .. n-1]: the positions j (2 <= j <= n - 3, in order) whose
// value is strictly above both neighbours and both values two away; an
// unordered comparison is no peak. Stores at most min(maxPeaks, n) of them
// in peaks and answers their count (0 for n < 5).
// bounds (null: none asked for) gets count + 1 entries: 1, then for each
// pair of neighbouring peaks the position of the smallest value strictly
// between them (the first of equal ones; the later peak itself when they are
// adjacent), then n. With no peak bounds[0] = n.
int32_t FindSpectrumPeaks(const float* v, int32_t n, int32_t* peaks, int32_t* bounds, int32_t maxPeaks);

// d = s smoothed over about width / n of its length: three stages with the
// factors 2^(-0.5145731728297583 b), 2^(-b) and 2^(-1.7369655941662063 b),
// b = width x 0.021333333333333333 / n, each a backward pass
// y = d[k] + e (y - d[k]) and a forward pass y = (y + d[k]) e from y = 0, in
// single precision. d may be s. Nothing for n <= 0.
void SmoothSpectrum(const float* s, float* d, int32_t n, double width);
