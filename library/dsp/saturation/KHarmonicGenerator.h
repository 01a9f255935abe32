#pragma once
// Adds the 2nd to 5th harmonics of a signal through Chebyshev polynomials of
// the clamped, driven signal, on top of the driven signal itself. Stateless.
#include <cstdint>

struct KHarmonicRecord {
    double Drive = 1.0;  // input factor
    double H1 = 1.0;     // amount of the (unclamped) driven signal
    double H2 = 0.0;     // amounts of the 2nd to 5th harmonics
    double H3 = 0.0;
    double H4 = 0.0;
    double H5 = 0.0;
};

// Processes one channel's block in place. With no amount present (all within
// 1e-8 of 0) the block becomes silence. Blocks up to 1024 samples use stack
// scratch; longer ones use pooled scratch buffers.
void KHarmonicGenerator(const KHarmonicRecord& record, float* samples, int32_t count);
