#pragma once
// The generators' shared real FFT of one period (8192 points, the inverse
// divided by N, scale 1) and the pool that lets several threads transform at
// once: each holder in the pool carries its own prepared KFFT (whose work
// buffer is its own), handed out most recently released first. Only the
// first use of a holder allocates; after warm-up acquiring and releasing make
// no heap call and hold the pool's mutex only for the pop and the push.
#include <cstdint>

class KFFT;

namespace kgeneratorfft {
constexpr int32_t kSize = 8192;
}

// Takes a prepared transform from the pool for one scope.
class KGeneratorFFT {
public:
    KGeneratorFFT();
    ~KGeneratorFFT();
    KGeneratorFFT(const KGeneratorFFT&) = delete;
    KGeneratorFFT& operator=(const KGeneratorFFT&) = delete;

    KFFT& Get() const { return *fft_; }

private:
    KFFT* fft_;
};

// Number of transforms the pool has created so far (tests, diagnostics).
int32_t GetGeneratorFFTCount();
