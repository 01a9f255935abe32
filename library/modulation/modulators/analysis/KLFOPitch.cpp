// The modulator's pitch detection: the analyser's set-up on the settings
// side and the per-block value.
#include <algorithm>
#include <cmath>

#include "core/math/KLogFrequency.h"
#include "modulation/modulators/lfo/KLFO.h"

namespace {

double Overlap(double accuracy) {
    const double a = 1.0 - accuracy;
    return 0.995 - 0.295 * a * a;
}

}  // namespace

double KLFO::PitchValue(double hz, double lo, double hi, bool linear) {
    if (hi <= lo + 1e-10) {
        lo = kLog10Of20;
        hi = kLog10Of20000;
    }
    if (linear) {
        const double d = std::pow(10.0, lo);
        const double e = std::pow(10.0, hi);
        const double a = static_cast<double>(0.9999f);
        const double b = static_cast<double>(0.0001f);
        const double x = (hz - d) * a / (std::max(d + 0.00001, e) - d) + b;
        return std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0;
    }
    const double x = (std::log10(hz) - lo) / (hi - lo);
    return 2.0 * (std::isfinite(x) ? std::clamp(x, 0.0, 1.0) : 0.0) - 1.0;
}

void KLFO::PreparePitchAnalyzer() {
    if (!hasInputs_ || !(sampleRate_ >= 1.0)) return;
    const int32_t exponent = std::clamp(fftSizeExponent_, 8, 14);
    const double frames = std::min(sampleRate_ * double(int32_t{1} << exponent) / 48000.0, double(int64_t{1} << 24));
    const int32_t size = NearerPowerOfTwo(static_cast<int64_t>(std::nearbyint(frames)));
    if (pitchAnalyzer_ == nullptr) pitchAnalyzer_ = std::make_unique<KPitchAnalyzer>();
    KPitchAnalyzer& a = *pitchAnalyzer_;
    const double overlap = Overlap(parameters_.pitch.accuracy.DoubleValue().Get());
    if (a.GetFrameSize() == size && std::fabs(a.GetSampleRate() - sampleRate_) < 1e-10 &&
        std::fabs(a.GetOverlap() - overlap) < 1e-10)
        return;
    a.SetFrameSize(size);
    a.SetSampleRate(sampleRate_);
    a.SetOverlap(overlap);
    a.Setup();
    autoTuneState_.SampleRate = sampleRate_;
    autoTuneState_.UpdateCoefficients();
    lastPitch_ = 0.0;
}

double KLFO::DetectPitch(const float* const* channels, int32_t count, bool linear) {
    if (pitchAnalyzer_ == nullptr) return lastPitch_;
    KLFOParameters::Pitch& q = parameters_.pitch;
    KSpectrumAnalysis& analysis = pitchAnalyzer_->Analysis();
    const double threshold = q.threshold.GetProcessingValue();
    analysis.SetLevelGate(threshold * threshold);
    analysis.SetMinimumFrequency(std::pow(10.0, q.minRecognized.GetProcessingValue()));
    analysis.SetMaximumFrequency(std::pow(10.0, q.maxRecognized.GetProcessingValue()));
    analysis.SetMode(q.detectionMode.Value().Get());
    analysis.UpdateBinRange();
    const double hold = q.stabilization.GetProcessingValue();
    if (std::fabs(analysis.GetHoldTime() - hold) >= 1e-10) {
        analysis.SetHoldTime(hold);
        analysis.UpdateFrameCount();
    }
    const double speed = q.speed.GetProcessingValue();
    if (std::fabs(analysis.GetSmoothing() - speed) >= 1e-10) {
        analysis.SetSmoothing(speed);
        analysis.UpdateSmoothing();
    }
    if (count > 0 && channels != nullptr && channels[0] != nullptr) pitchAnalyzer_->Process(channels[0], count);

    double f = analysis.GetDetectedFrequency();
    if (!(f >= 20.0)) return lastPitch_;
    if (autoTune_) {
        const double depth = q.autoTuneDepth.GetProcessingValue();
        const double rate = q.autoTuneSpeed.GetProcessingValue();
        if (autoTuneState_.Depth != depth || autoTuneState_.Speed != rate) {
            autoTuneState_.Depth = depth;
            autoTuneState_.Speed = rate;
            autoTuneState_.UpdateCoefficients();
        }
        autoTuneState_.Process(69.0 + 12.0 * std::log2(f / 440.0), count);
        f = 440.0 * std::pow(2.0, autoTuneState_.Output / 12.0 - 5.75);
    }
    const double shift = q.shift.cents.GetProcessingValue() / 1200.0 + q.shift.octaves.Value().Get() +
                         q.shift.semitones.Value().Get() / 12.0;
    const double g = f * std::pow(2.0, shift);
    lastPitch_ = PitchValue(g, q.minFrequency.GetProcessingValue(), q.maxFrequency.GetProcessingValue(), linear);
    return lastPitch_;
}
