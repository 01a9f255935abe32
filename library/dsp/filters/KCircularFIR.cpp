#include "dsp/filters/KCircularFIR.h"

#include "dsp/simd/vector/VectorF32Kernels.h"
#include "dsp/spectral/KFFTConvolution.h"
#include "platform/vector/KVec.h"

#include <cmath>

void KCircularFIR::SetCoefficients(const float* h, int32_t n) {
    n_ = n < 0 ? 0 : n;
    h_.SetCount(2 * n_ + 1);
    for (int32_t j = 0; j < 2 * n_ + 1; ++j) h_[j] = h[j];
    spectrumSize_ = 0;
}

int32_t KCircularFIR::FFTSizeFor(int32_t L) const {
    int32_t N = 1;
    while (N < L + 2 * n_) N <<= 1;
    return N;
}

void KCircularFIR::FillWorkBuffer(const float* x, float* w, int32_t L, int32_t M) const {
    if (L <= 0 || M <= 0) return;
    const int32_t n = n_;
    if (n <= L && M - n - L <= L) {
        KVec::Copy(x + L - n, w, n);
        KVec::Copy(x, w + n, std::min(L, M - n));
        if (M > n + L) KVec::Copy(x, w + n + L, M - n - L);
        return;
    }
    // A filter longer than the block: the extension runs over several periods.
    for (int32_t i = 0; i < M; ++i) w[i] = x[((i - n) % L + L) % L];
}

void KCircularFIR::ProcessDirect(float* y, float* w, int32_t L) const {
    if (L <= 0) return;
    KVec::MulC(w, h_[0], y, L);
    for (int32_t j = 1; j <= 2 * n_; ++j) SimdKernels::MultiplyAddConstant(y, w + j, L, h_[j]);
}

bool KCircularFIR::PrepareFFT(int32_t N) {
    if (N == spectrumSize_ && N > 0) return true;
    if (N < 2 * n_ + 1 || !fft_.SetSize(N)) return false;
    fft_.AllocateWorkBuffer();
    spectrum_.SetCount(N);
    KVec::Zero(spectrum_.Data(), N);
    KVec::Copy(h_.Data(), spectrum_.Data(), 2 * n_ + 1);
    fft_.Forward(spectrum_.Data());
    spectrumSize_ = N;
    return true;
}

void KCircularFIR::ProcessFFT(float* y, float* w, int32_t L, int32_t N) {
    if (L <= 0 || !PrepareFFT(N)) return;
    fft_.Forward(w);
    MultiplyPackedSpectra(spectrum_.Data(), w, N);
    fft_.Inverse(w);
    if (std::fabs(gain_ - 1.0f) >= 1e-10f) KVec::MulCInPlace(gain_, w, scaledLength_ > 0 ? scaledLength_ : N);
    KVec::Copy(w + 2 * n_, y, L);
}

void KCircularFIR::Process(const float* x, float* y, int32_t L, bool useFFT) {
    if (L <= 0) return;
    const bool fft = useFFT && n_ >= kFFTHalfLength;
    const int32_t M = L + 2 * n_;
    const int32_t size = fft ? FFTSizeFor(L) : M;
    work_.SetCount(size);
    FillWorkBuffer(x, work_.Data(), L, M);
    if (!fft) {
        ProcessDirect(y, work_.Data(), L);
        return;
    }
    KVec::Zero(work_.Data() + M, size - M);
    scaledLength_ = size;
    ProcessFFT(y, work_.Data(), L, size);
}
