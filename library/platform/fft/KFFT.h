#pragma once
// Real FFT of one power-of-two size, in place, in the packed real order
//   [re0, reN/2, re1, im1, re2, im2, ..., re(N/2-1), im(N/2-1)]
// (N floats, bin 0 and bin N/2 are real). The transform engine behind it is
// KRealFFTEngine, whose results are as accurate as those of the maintained
// FFT library KFFT used to call; callers see only this class.
//
// Set-up (SetSize) allocates; after it and the first transform (which allocates
// the work buffer) Forward and Inverse make no heap call and take no lock.
// One KFFT serves one thread at a time: the work buffer is shared by all calls.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/fft/KRealFFTEngine.h"

class KFFT {
public:
    // Largest order SetSize accepts (2^26 points).
    static constexpr int kMaxOrder = 26;

    // Size 0, divide flag set, scale 1, no buffers.
    KFFT();
    ~KFFT();
    KFFT(const KFFT&) = delete;
    KFFT& operator=(const KFFT&) = delete;

    // Prepares the transform for `size` points. Nothing happens when the size
    // equals the current one. Size 0 releases everything. A size that is not a
    // power of two (or is negative or above 2^kMaxOrder) releases everything
    // too, leaves the size at 0 and returns false; transforms then do nothing.
    // The divide flag in force now decides the scaling of the inverse.
    bool SetSize(int size);

    // Frees the set-up and the work buffer; size 0. Flag and scale are kept.
    void Release();

    std::uint32_t GetSize() const { return size_; }
    // log2 of the size (0 when not set up).
    std::uint32_t GetOrder() const { return order_; }

    // When set at SetSize time, Inverse divides by N; otherwise neither
    // direction scales. Changing it takes effect at the next size change.
    bool GetDivideFlag() const { return divide_; }
    void SetDivideFlag(bool divide) { divide_ = divide; }

    // A factor users apply to the output of the inverse transform when it
    // differs from 1 by 1e-10 or more. The transform itself never applies it.
    float GetScale() const { return scale_; }
    void SetScale(float scale) { scale_ = scale; }

    // Byte sizes a real FFT of 2^order points needs: the set-up, the temporary
    // buffer for initialising it, and the work buffer of each transform.
    // Returns false for an order outside 0 ... kMaxOrder.
    static bool QuerySizes(int order, int& setupBytes, int& initBytes, int& workBytes);

    // Work size of the current set-up in bytes (0 when not set up).
    int GetWorkSize() const { return workBytes_; }
    // Allocates the work buffer now unless it exists, so a later first
    // transform makes no heap call. Forward and Inverse call it themselves.
    void AllocateWorkBuffer();
    bool HasWorkBuffer() const { return work_ != nullptr; }

    // The build of the engine's transforms (the base build unless set;
    // see RealFFTBuilds::CurrentBuild). Every build gives the same bits.
    void SetBuild(const KRealFFTBuild& build) { engine_.SetBuild(build); }
    const KRealFFTBuild& GetBuild() const { return engine_.GetBuild(); }

    // Forward real transform of N floats in place, result in the packed order.
    // No scaling. Does nothing when not set up.
    void Forward(float* data);
    // Forward of data[0 .. count) followed by zeros up to N, the result in
    // data's N floats: what Forward gives after zeroing data[count ..], with
    // that part not read. count of N or more is Forward.
    void ForwardZeroPadded(float* data, std::uint32_t count);
    // Inverse from the packed order in place; divides by N when so set up.
    void Inverse(float* data);
    // Forward of x[0 .. count) followed by zeros up to N into packed (N
    // floats; x is not written, and may be packed).
    void ForwardZeroPadded(const float* x, std::uint32_t count, float* packed);
    // Inverse from packed into x (may be packed), every sample multiplied by
    // factor (skipped when it is 1) in place of the set-up's divide.
    void Inverse(const float* packed, float* x, float factor);
    // What Inverse multiplies by: 1 / N when the divide flag was set at
    // set-up, else 1.
    float GetInverseFactor() const { return inverseFactor_; }

    // One block of an overlap-add convolution in one call: x[0 .. N/2)
    // followed by zeros through Forward, times the response's spectrum laid
    // out by LayOutConvolutionSpectrum, through Inverse, times scale unless it
    // is 1 (0 gives +0), all bit for bit what those steps and
    // KVec::MulCInPlace give; then out[i] = y[i] + tail[i] and tail[i] =
    // y[N/2 + i] for i < N/2. x may be out (it is read first); tail may not
    // overlap out. Nothing below size 2.
    void ConvolveBlock(const float* spectrum, const float* x, float scale, float* tail, float* out);
    // ConvolveBlock for a block zero but at every step-th sample, step =
    // N / the short transform's size, and ConvolveBlock keeping every
    // step-th sample of the result (out and tail then hold N / (2 step)):
    // the short transform (the same build, N / step points, at least 4)
    // runs where only those samples count. Up to float rounding they give
    // ConvolveBlock's values. The stuffed block takes the response's bins
    // 0 .. N / 2 as real parts then imaginary parts, the decimated one the
    // convolution layout; work holds MultirateWorkFloats floats.
    void ConvolveStuffedBlock(const KFFT& shortTransform, const float* spectrum, const float* x, float scale,
                              float* tail, float* out, float* work) const {
        engine_.ConvolveStuffedBlock(shortTransform.engine_, spectrum, x, inverseFactor_, scale, tail, out, work);
    }
    // ConvolveStuffedBlock for the block's non-zero samples alone (N / (2
    // step) of them, one after another), each taken gain times: the gain
    // joins the inverse's factor, so a power of two gives the same floats
    // as stuffing the block with the samples times gain.
    void ConvolveStuffedSamples(const KFFT& shortTransform, const float* spectrum, const float* x, float gain,
                                float scale, float* tail, float* out, float* work) const {
        engine_.ConvolveStuffedSamples(shortTransform.engine_, spectrum, x, inverseFactor_ * gain, scale, tail, out,
                                       work);
    }
    void ConvolveDecimatedBlock(const KFFT& shortTransform, const float* spectrum, const float* x, float scale,
                                float* tail, float* out, float* work) const {
        engine_.ConvolveDecimatedBlock(shortTransform.engine_, spectrum, x, inverseFactor_, scale, tail, out, work);
    }
    std::size_t MultirateWorkFloats(const KFFT& shortTransform) const {
        return KRealFFTEngine::MultirateWorkFloats(size_, shortTransform.size_);
    }
    // Floats of the layout at the current size, and the packed spectrum (N
    // floats) written into it.
    std::size_t ConvolutionSpectrumFloats() const { return KRealFFTEngine::ConvolutionSpectrumFloats(size_); }
    void LayOutConvolutionSpectrum(const float* packed, float* layout) const {
        KRealFFTEngine::LayOutConvolutionSpectrum(packed, size_, layout);
    }

private:
    std::uint32_t size_ = 0;
    std::uint32_t order_ = 0;
    bool divide_ = true;
    float scale_ = 1.0f;
    // Blocks of our 64-byte aligned memory.
    struct FreeAligned {
        void operator()(void* block) const noexcept;
    };

    std::unique_ptr<float, FreeAligned> work_;  // the engine's two split buffers
    int workBytes_ = 0;
    KRealFFTEngine engine_;
    float inverseFactor_ = 1.0f;  // 1/N or 1, fixed at set-up
};
