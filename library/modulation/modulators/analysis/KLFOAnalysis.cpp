// The modulator's input analysis: the analyzer's configuration from the
// follower or envelope group, the per-pass level analysis with its pitch
// and transient modulation, the follower's block and the envelope's audio
// trigger. Everything but PrepareAnalyzer runs on the audio thread and makes
// no heap call.
#include <algorithm>
#include <array>
#include <cmath>

#include "modulation/modulators/lfo/KLFO.h"
#include "platform/vector/KVec.h"

namespace {

constexpr float kFloor = 0.0001f;

// The analysis follows a parameter's value as set (the settings side and
// the block read the same).
double Now(const KParameterDouble& p) { return p.DoubleValue().Get(); }

bool ListensToAudio(KLFOMode mode) { return mode == KLFOMode::Follower || mode == KLFOMode::Envelope; }

// levels := exp((1 - w) ln(levels) + w ln(other)) in single precision: a
// geometric blend (both already limited below).
void GeometricBlend(float* levels, const float* other, float w, int32_t count) {
    const float keep = 1.0f - w;
    for (int32_t i = 0; i < count; ++i) levels[i] = std::exp(keep * std::log(levels[i]) + w * std::log(other[i]));
}

// The pass's channel pointers moved on by offset samples.
using Pointers = std::array<const float*, KLFOAnalyzer::kMaxChannels>;
void Advance(const float* const* channels, int32_t channelCount, int32_t offset, Pointers& out) {
    for (int32_t c = 0; c < channelCount; ++c) {
        const float* x = channels[c];
        out[static_cast<size_t>(c)] = x != nullptr ? x + offset : nullptr;
    }
}

}  // namespace

void KLFO::PrepareAnalyzer() {
    if (!hasInputs_) return;
    if (ListensToAudio(mode_) && analyzer_ == nullptr) {
        analyzer_ = std::make_unique<KLFOAnalyzer>();
        analyzer_->Setup(channelCount_, sampleRate_);
    }
    if (analyzer_ != nullptr) SetupAnalyzer(true);
    // Pitch modulation of the follower's levels needs the pitch analyser too.
    if (ListensToAudio(mode_) || mode_ == KLFOMode::Pitch) PreparePitchAnalyzer();
}

bool KLFO::SetupAnalyzer(bool allowResize) {
    if (analyzer_ == nullptr) return true;
    KLFOAnalyzer::Configuration c;
    // The envelope's detector times or the follower's; only the follower delays.
    auto take = [&c](const auto& group, KReleaseTimeMode mode) {
        c.attack = Now(group.attack);
        c.release = Now(group.release);
        c.rmsLength = Now(group.rmsLength);
        c.hold = Now(group.hold);
        c.releaseTimeMode = mode;
    };
    if (mode_ == KLFOMode::Envelope) {
        take(parameters_.envelope, envelopeReleaseMode_);
    } else {
        take(parameters_.follower, followerReleaseMode_);
        c.delay = Now(parameters_.follower.delay);
    }
    if (!allowResize && c == analyzer_->GetConfiguration()) return true;
    // New averaging, hold or delay lengths need new storage: the block keeps
    // the old ones until the next set-up or settings load.
    const bool applied = analyzer_->Configure(c, allowResize);
    analysisPending_ = !applied;
    return applied;
}

float* KLFO::AnalyzeInput(const float* const* channels, int32_t count, int32_t channelCount, const KLFOBandPass& band,
                          bool direct, bool maximize, double threshold) {
    if (analyzer_ == nullptr || channels == nullptr || count <= 0) return nullptr;
    KLFOAnalyzer& a = *analyzer_;
    count = std::min(count, KLFOAnalyzer::kChunk);
    channelCount = std::clamp(channelCount, 0, a.GetChannelCount());
    a.SetBand(Now(band.min), Now(band.max), Now(band.q));
    const float* const* source = a.Source(channels, channelCount, count);

    if (direct) {
        float lo = 0.0f;
        float hi = 0.0f;
        bool any = false;
        for (int32_t c = 0; c < channelCount; ++c) {
            const float* x = source[c];
            if (x == nullptr) continue;
            for (int32_t i = 0; i < count; ++i) {
                if (!std::isfinite(x[i])) continue;
                lo = any ? std::min(lo, x[i]) : x[i];
                hi = any ? std::max(hi, x[i]) : x[i];
                any = true;
            }
        }
        if (any) followerLevel_ = 0.5 * (static_cast<double>(hi) + static_cast<double>(lo));
        return nullptr;
    }

    float* levels = a.Levels();
    std::fill(levels, levels + count, 0.0f);
    for (int32_t c = 0; c < channelCount; ++c) {
        const float* x = source[c];
        if (x == nullptr) continue;
        // A sample that is not a number would stay in the detector for good.
        for (int32_t i = 0; i < count; ++i) levels[i] += std::isfinite(x[i]) ? x[i] * x[i] : 0.0f;
    }
    if (maximize) {
        const auto t = static_cast<float>(threshold);
        for (int32_t i = 0; i < count; ++i) levels[i] = levels[i] >= t ? 1.0f : 0.0f;
    }
    if (channelCount > 0) KVec::MulCInPlace(1.0f / static_cast<float>(channelCount), levels, count);
    const bool transient = ApplyAnalysisModulation(source, count, levels);
    a.Detect(levels, count);
    if (transient)
        for (int32_t i = 0; i < count; ++i) levels[i] *= levels[i];
    followerLevel_ = levels[count - 1];
    return levels;
}

bool KLFO::ApplyAnalysisModulation(const float* const* channels, int32_t count, float* levels) {
    const double c = Now(parameters_.follower.pitchModulation);
    const double t = Now(parameters_.follower.transientModulation);
    if (std::fabs(c) >= 1e-10) {
        const double p = DetectPitch(channels, count, true);
        if (p >= 0.0) {
            const auto h = static_cast<float>(p * p);
            if (std::fabs(c - 1.0) >= 1e-10) {
                KVec::ThresholdLTInPlace(kFloor, levels, count);
                float* pitch = analyzer_->Scratch();
                std::fill(pitch, pitch + count, std::max(h, kFloor));
                GeometricBlend(levels, pitch, static_cast<float>(c), count);
            } else {
                std::fill(levels, levels + count, h);
            }
        }
    }
    if (std::fabs(t) < 1e-10) return false;
    const bool blend = std::fabs(t - 1.0) >= 1e-10;
    float* out = blend ? analyzer_->Scratch() : levels;
    KLFOTransientDetector& d = analyzer_->Transients();
    switch (transientMode_) {
    case KTransientMode::Enhanced: d.Process(levels, out, count, true); break;
    case KTransientMode::Basic: d.Process(levels, out, count, false); break;
    case KTransientMode::EnhancedAttackOnly: d.ProcessAttackOnly(levels, out, count, true); break;
    case KTransientMode::BasicAttackOnly: d.ProcessAttackOnly(levels, out, count, false); break;
    }
    KVec::ThresholdLTInPlace(kFloor, levels, count);
    if (blend) {
        KVec::ThresholdLTInPlace(kFloor, out, count);
        GeometricBlend(levels, out, static_cast<float>(t), count);
    }
    return true;
}

double KLFO::MapFollowerLevel() {
    const double k = std::pow(10.0, levelMin_ / 20.0);
    const double maxDb = std::max(levelMin_ + 1.0, levelMax_);
    const double k2 = std::pow(10.0, maxDb / 20.0);
    const double x = followerLevel_;
    double r = 0.0;
    switch (followerMode_) {
    case KFollowerMode::Linear: r = (x - k) / (k2 - k); break;
    case KFollowerMode::Squared: r = std::sqrt(std::clamp((x - k) / (k2 - k), 0.0, 1.0)); break;
    case KFollowerMode::Logarithmic:
        r = (20.0 * std::log10(std::clamp(x, k, k2)) - levelMin_) / (maxDb - levelMin_);
        break;
    case KFollowerMode::Direct: r = (x + k) / (k2 + k); break;
    }
    // NaN (a NaN input) counts as silence.
    followerLevel_ = r >= 0.0 ? std::min(r, 1.0) : 0.0;
    return followerLevel_;
}

void KLFO::RunFollower(const float* const* channels, int32_t count, int32_t channelCount) {
    SetupAnalyzer(false);
    if (analyzer_ == nullptr || channels == nullptr || count <= 0) return;
    const KLFOParameters::Follower& f = parameters_.follower;
    const bool direct = followerMode_ == KFollowerMode::Direct;
    const double threshold = Now(f.threshold);
    channelCount = std::clamp(channelCount, 0, KLFOAnalyzer::kMaxChannels);
    Pointers at{};
    for (int32_t offset = 0; offset < count; offset += KLFOAnalyzer::kChunk) {
        Advance(channels, channelCount, offset, at);
        AnalyzeInput(at.data(), std::min(KLFOAnalyzer::kChunk, count - offset), channelCount, f.band, direct, maximize_,
                     threshold);
    }
    if (followerMeters_.Graph().Settings().enabled) {
        followerDisplay_.PublishLevel(static_cast<float>(std::sqrt(std::max(0.0, followerLevel_))));
        followerDisplay_.PublishOutput(static_cast<float>(0.5 * value_ + 0.5));
        followerDisplay_.PublishInput(channels, count, channelCount);
    }
}

void KLFO::RunAudioTrigger(const float* const* channels, int32_t count, int32_t channelCount) {
    SetupAnalyzer(false);
    const bool audio = hasInputs_ && triggerSource_ == KEnvelopeTrigger::Audio;
    if (!audio || analyzer_ == nullptr || channels == nullptr || count <= 0) {
        envelopeDisplay_.PublishLevel(0.0f);
        return;
    }
    const KLFOParameters::Envelope& e = parameters_.envelope;
    gate_.SetThresholds(Now(e.thresholdOn), Now(e.thresholdOff));
    const bool open = noteCounter_ > 0;
    bool changed = false;
    float last = 0.0f;
    channelCount = std::clamp(channelCount, 0, KLFOAnalyzer::kMaxChannels);
    Pointers at{};
    for (int32_t offset = 0; offset < count; offset += KLFOAnalyzer::kChunk) {
        const int32_t n = std::min(KLFOAnalyzer::kChunk, count - offset);
        Advance(channels, channelCount, offset, at);
        const float* levels = AnalyzeInput(at.data(), n, channelCount, e.band, false, false, 0.0);
        if (levels == nullptr) continue;
        if (!changed) changed = gate_.Scan(levels, n, open);
        last = levels[n - 1];
    }
    if (envelopeMeters_.Graph().Settings().enabled) envelopeDisplay_.PublishLevel(std::sqrt(std::max(0.0f, last)));
    if (!changed) return;
    ApplyEnvelopeAction(!open);
    noteCounter_ = open ? 0 : 1;
}

void KLFO::ApplyEnvelopeAction(bool on) { RunAction(on ? actionOn_ : actionOff_, 0.0); }
