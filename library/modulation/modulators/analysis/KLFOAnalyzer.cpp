#include "modulation/modulators/analysis/KLFOAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace {

// What the detector's windows and the delay are sized from (their classes'
// own rules): averaging samples truncated (1 at least), hold samples to
// nearest.
int64_t AveragingSamples(double seconds, double rate) {
    const double x = seconds * rate;
    return x >= 2.0 ? static_cast<int64_t>(std::min(x, 1.0e9)) : 1;
}

int64_t HoldSamples(double seconds, double rate) {
    return static_cast<int64_t>(std::nearbyint(std::clamp(seconds * rate, -2147483647.0, 2147483647.0)));
}

}  // namespace

KLFOAnalyzer::KLFOAnalyzer() {
    filter_.Initialize(this);
    settings_.Reset();
    detector_.ResetShapes();
}

void KLFOAnalyzer::ResetSettings() {
    settings_.Reset();
    detector_.ResetShapes();
    filter_.ResetSettings();
    // The analysis always runs its filter; the defaults take effect now.
    Configure(configuration_, true);
}

int32_t KLFOAnalyzer::DelaySamples(double seconds) const {
    const double x = seconds * sampleRate_;
    // Beyond the parameter's 10 s at any sane rate; a NaN counts as none.
    return x >= 0.0 ? static_cast<int32_t>(std::min(x, 1.0e8)) : 0;
}

void KLFOAnalyzer::Setup(int32_t channels, double sampleRate) {
    channels_ = std::clamp(channels, 1, kMaxChannels);
    sampleRate_ = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
    KLevelDetector::ResetChannel(detectorState_);
    filter_.enabled = true;
    filter_.SetupPrefilters(sampleRate_);
    channelStates_.resize(static_cast<size_t>(channels_));
    for (KSideChainFilter::ChannelState& state : channelStates_) filter_.ResetChannel(state);
    transients_.Setup(sampleRate_);
    levels_.assign(kChunk, 0.0f);
    scratch_.assign(kChunk, 0.0f);
    filtered_.assign(static_cast<size_t>(kChunk) * static_cast<size_t>(channels_), 0.0f);
    sources_.assign(static_cast<size_t>(channels_), nullptr);
    delay_.Free();
    Configure(configuration_, true);
}

bool KLFOAnalyzer::NeedsResize(const Configuration& c) const {
    const Configuration& o = configuration_;
    return AveragingSamples(c.rmsLength, sampleRate_) != AveragingSamples(o.rmsLength, sampleRate_) ||
           HoldSamples(c.hold, sampleRate_) != HoldSamples(o.hold, sampleRate_) ||
           DelaySamples(c.delay) != DelaySamples(o.delay);
}

bool KLFOAnalyzer::Configure(const Configuration& c, bool allowResize) {
    if (!allowResize && NeedsResize(c)) return false;
    configuration_ = c;
    settings_.sampleRate = sampleRate_;
    settings_.attack = c.attack;
    settings_.release = c.release;
    settings_.rmsLength = c.rmsLength;
    settings_.peakHold = c.hold;
    settings_.releaseTimeMode = c.releaseTimeMode;
    detector_.Setup(settings_);
    detector_.InitChannel(detectorState_);
    delay_.SetLength(DelaySamples(c.delay));
    filter_.enabled = true;
    filter_.SetupBandLimits(sampleRate_);
    return true;
}

void KLFOAnalyzer::SetBand(double low, double high, double q) {
    bool changed = false;
    auto take = [&changed](double& field, double value) {
        if (std::isfinite(value) && std::fabs(field - value) >= 1e-10) {
            field = value;
            changed = true;
        }
    };
    take(filter_.minimumFrequency, low);
    take(filter_.maximumFrequency, high);
    take(filter_.resonance, q);
    take(filter_.highPassQ, q);
    if (changed) filter_.SetupBandLimits(sampleRate_);
}

const float* const* KLFOAnalyzer::Source(const float* const* inputs, int32_t channels, int32_t count) {
    channels = std::min(channels, channels_);
    count = std::clamp(count, 0, kChunk);
    // A filter that only copies would give the same source.
    if (filter_.IsNeutral()) return inputs;
    for (int32_t c = 0; c < channels; ++c) {
        float* out = filtered_.data() + static_cast<size_t>(c) * kChunk;
        if (inputs[c] == nullptr) {
            sources_[static_cast<size_t>(c)] = nullptr;
            continue;
        }
        filter_.Process(channelStates_[static_cast<size_t>(c)], inputs[c], out, count, 1);
        sources_[static_cast<size_t>(c)] = out;
    }
    return sources_.data();
}

void KLFOAnalyzer::Detect(float* levels, int32_t count) {
    count = std::clamp(count, 0, kChunk);
    detector_.Process(detectorState_, levels, count);
    delay_.ProcessInPlace(levels, count);
}
