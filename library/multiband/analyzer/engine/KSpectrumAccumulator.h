#pragma once
// KSpectrumAccumulator: turns the stream of spectra of one analysis level
// into one curve kind: 0 a moving average over the last frames spectra, 1 a
// long-term average since the last reset, 2 a peak that decays by one unit
// per second, 3 a maximum hold. Spectra hold bin magnitudes, or their
// natural logarithms when the channel averages logarithms; the accumulators
// work bin by bin in whichever domain they are fed.
//
// Used only under the lock of the channel that owns them. Setup allocates
// (set-up thread); Feed and Output allocate nothing.
#include <cstdint>
#include <memory>
#include <vector>

class KSpectrumAccumulator {
public:
    // What an average reads before its first spectrum: ln(1e-10).
    static constexpr float kEmptyAverage = -23.0258509f;
    // Where peak curves start: below any magnitude or logarithm a spectrum holds.
    static constexpr float kEmptyPeak = -400.0f;

    virtual ~KSpectrumAccumulator() = default;
    // frames: spectra spanning the averaging time (at least 1); the
    // accumulator works on fftSize / 2 bins; framesPerSecond is the spectrum
    // rate of its level.
    virtual void Setup(int32_t frames, int32_t fftSize, double framesPerSecond) = 0;
    virtual void Reset(bool logAveraging) = 0;
    virtual void Feed(const float* spectrum) = 0;
    // The current curve, Bins() values.
    virtual void Output(float* spectrum) const = 0;

    int32_t Bins() const { return bins_; }

    // The accumulator of kind 0..3 (nullptr for another kind).
    static std::unique_ptr<KSpectrumAccumulator> Create(int32_t kind);

protected:
    int32_t bins_ = 0;
};

class KSpectrumAverage : public KSpectrumAccumulator {
public:
    void Setup(int32_t frames, int32_t fftSize, double framesPerSecond) override;
    void Reset(bool logAveraging) override;
    void Feed(const float* spectrum) override;
    void Output(float* spectrum) const override;
    int32_t FramesSeen() const { return seen_; }

private:
    std::vector<float> sum_;
    std::vector<std::vector<float>> ring_;
    int32_t seen_ = 0;
    int32_t write_ = 0;
};

class KSpectrumLongTermAverage : public KSpectrumAccumulator {
public:
    // Spectra whose largest bin lies below ln(1e-4) are silence and skipped.
    static constexpr float kSilence = -9.210340372f;

    void Setup(int32_t frames, int32_t fftSize, double framesPerSecond) override;
    void Reset(bool logAveraging) override;
    void Feed(const float* spectrum) override;
    void Output(float* spectrum) const override;
    int32_t FramesSummed() const { return count_; }

private:
    std::vector<float> sum_;
    int32_t count_ = 0;
};

class KSpectrumPeakDecay : public KSpectrumAccumulator {
public:
    void Setup(int32_t frames, int32_t fftSize, double framesPerSecond) override;
    void Reset(bool logAveraging) override;
    void Feed(const float* spectrum) override;
    void Output(float* spectrum) const override;
    float DecayStep() const { return step_; }

private:
    std::vector<float> peak_;
    float step_ = 0.0f;
};

class KSpectrumMaxHold : public KSpectrumAccumulator {
public:
    void Setup(int32_t frames, int32_t fftSize, double framesPerSecond) override;
    void Reset(bool logAveraging) override;
    void Feed(const float* spectrum) override;
    void Output(float* spectrum) const override;

private:
    std::vector<float> peak_;
};
