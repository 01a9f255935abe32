#pragma once
// KSpectrumEngine: the analysis engine of a spectrum analyzer: the input
// decimation, the frame window and FFT, the resolution-level filter, the
// display-point mappers, and GetSpectrum, which turns a channel's
// accumulated spectrum into the 1024-point display curve (log-spaced from
// 20 Hz to the top frequency; 1.0 is full scale).
//
// Resize allocates and runs on the set-up thread while no analysis runs.
// AnalyseFrame, AntiAlias and LevelFilter run on the analysis thread and
// allocate nothing. GetSpectrum may run on any thread: it holds the
// channel's lock and works in the channel's own scratch, so calls for
// different channels never share a buffer. It receives events: at teardown
// it leaves every event it has a handler in.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "core/events/KEventReceiver.h"
#include "dsp/simd/filters/KBiquadFilter.h"
#include "dsp/spectral/frames/SignalWindow.h"
#include "multiband/analyzer/engine/KSpectrumBinMapper.h"
#include "platform/fft/KFFT.h"

class KSpectrumChannel;

class KSpectrumEngine : public KEventReceiver {
public:
    static constexpr int32_t kPoints = 1024;
    static constexpr int32_t kLevels = 5;
    static constexpr double kLowestFrequency = 20.0;
    // Level j's points lie F[j]..L[j]; its weight rises over X[j+2]..X[j+1]
    // and falls over X[j+1]..X[j].
    static constexpr std::array<int32_t, kLevels> kFirstPoint = {613, 408, 203, 0, 0};
    static constexpr std::array<int32_t, kLevels> kLastPoint = {1023, 818, 613, 408, 203};
    static constexpr std::array<int32_t, kLevels + 1> kBounds = {1023, 818, 613, 408, 203, 0};
    // Each level up adds this to the log curve (single-precision sqrt(0.1)).
    static constexpr float kLevelOffset = 0.31622776f;

    KSpectrumEngine();
    ~KSpectrumEngine() override;
    KSpectrumEngine(const KSpectrumEngine&) = delete;
    KSpectrumEngine& operator=(const KSpectrumEngine&) = delete;

    // Rates above 100 kHz are decimated into at most 100 kHz (DecimationFor).
    // fftSize is a power of two; timeResolution 0..1 shortens the window
    // from the FFT size towards 20 ms; windowType is a SignalWindow type.
    void Resize(double rate, int32_t fftSize, double topFrequency, double timeResolution, uint32_t windowType);
    // The decimation factor for an input rate: int(rate) / 50000, rounded up
    // to a power of two from 150000 Hz on, halved when that would bring the
    // rate below 50000 Hz; 1 up to 100000 Hz.
    static int32_t DecimationFor(double rate);
    // The window length: 20 ms (at most fftSize) plus (1 - timeResolution)^2
    // of the rest of the frame.
    static int32_t WindowLengthFor(int32_t fftSize, double rate, double timeResolution);

    // The channel's current spectrum of kind 0..3 at the 1024 display
    // points. Zeros when the channel lacks an analyzer it needs.
    virtual void GetSpectrum(KSpectrumChannel& channel, float* curve, int32_t kind, double deharmonize);
    virtual void ApplyPrefilter(float* curve) { (void)curve; }

    // Analysis thread: windowed magnitudes (FFT size / 2, a full-scale sine
    // reads 1.0) of one frame of FFT size samples, as natural logarithms
    // (floored at 1e-10) when asked; nullptr when not set up.
    const float* AnalyseFrame(const float* frame, bool logarithms = false);
    // Peak detection of every analysed frame (see spectrum::KeepPeaks); an
    // amount of 0 leaves the frames as they are. Set while no feed runs.
    void SetPeakDetection(double amount, double thresholdDb) {
        peakDetection_ = amount;
        peakThresholdDb_ = thresholdDb;
    }
    float AntiAlias(double* state, float x) const { return Cascade(antiAlias_, state, x); }
    float LevelFilter(double* state, float x) const { return Cascade(levelFilter_, state, x); }

    int32_t FftSize() const { return static_cast<int32_t>(fft_.GetSize()); }
    int32_t DecimationFactor() const { return decimation_; }
    double AnalysisRate() const { return rate_; }
    double InputRate() const { return inputRate_; }
    int32_t WindowLength() const { return windowLength_; }
    const KSpectrumBinMapper& Mapper() const { return mappers_[0]; }
    const KSpectrumBinMapper& LevelMapper(int32_t level) const { return mappers_[static_cast<size_t>(level + 1)]; }
    // Set by the set-up thread, read by painters on the GUI thread.
    double FloorDb() const { return floorDb_.load(std::memory_order_relaxed); }
    void SetFloorDb(double db) { floorDb_.store(db, std::memory_order_relaxed); }

private:
    using Sections = std::array<KBiquadFilter, 4>;
    static float Cascade(const Sections& sections, double* state, float x);
    void MultiResolution(KSpectrumChannel& channel, float* curve, int32_t kind, double deharmonize);
    // Copies the analyzer's spectrum into the channel scratch as magnitudes;
    // false when the analyzer is missing.
    bool FetchLinear(KSpectrumChannel& channel, int32_t level, int32_t kind, double deharmonize);

    double rate_ = 0.0;
    double inputRate_ = 0.0;
    int32_t decimation_ = 1;
    KFFT fft_;
    SignalWindow window_;
    int32_t windowLength_ = 0;
    double windowNorm_ = 0.0;
    std::vector<float> frame_;
    std::vector<float> magnitudes_;
    std::atomic<double> floorDb_{-120.0};
    double peakDetection_ = 0.0;
    double peakThresholdDb_ = -40.0;
    std::array<KSpectrumBinMapper, kLevels + 1> mappers_;
    Sections antiAlias_;
    Sections levelFilter_;
    // What the window and the bin maps were last made for: a set-up that
    // repeats them (the first block's after the creation's) makes them once.
    struct Design {
        double rate = -1.0;
        int32_t fftSize = -1;
        double topFrequency = 0.0;
        double timeResolution = 0.0;
        uint32_t windowType = 0;
        bool operator==(const Design&) const = default;
    };
    Design design_;
};
