#include "modules/analyzer/KSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "io/xml/KXmlNode.h"

namespace {
constexpr double kDbToLn = 0.11512925464970228;
constexpr double kTopFrequency = 20000.0;
// "Source" through the input options: with only the first input, with only
// the third (both options: unchanged).
constexpr std::array<int32_t, 6> kFirstOnly = {0, 1, 3, 3, 3, 3};
constexpr std::array<int32_t, 6> kThirdOnly = {1, 2, 5, 1, 1, 1};
// Channel modes.
constexpr int32_t kLeft = 0;
constexpr int32_t kRight = 1;
constexpr int32_t kMix = 2;
constexpr int32_t kLeftAndRight = 3;
}  // namespace

KSpectrumAnalyzer::KSpectrumAnalyzer() { UpdateSmoother(); }

KSpectrumAnalyzer::~KSpectrumAnalyzer() = default;

void KSpectrumAnalyzer::Store(KXmlNode& node, const KStoreContext& context) {
    settings_.Store(node, context);
    if (context.IsStoring()) return;
    UpdateSmoother();
    if (sampleRate_ > 0.0) SetSampleRate(sampleRate_);
}

void KSpectrumAnalyzer::UpdateSmoother() {
    KLockGuard guard = KLockGuard::LockIfPresent(ownerLock_);
    const double widest =
        std::min(KSpectrumSmoother::kDisplayPoints * settings_.smoothness, KSpectrumSmoother::kDisplayPoints);
    smoother_.SetRange(settings_.minSmoothness * widest, widest);
}

void KSpectrumAnalyzer::SetSampleRate(double rate) {
    KLockGuard owner = KLockGuard::LockIfPresent(ownerLock_);
    KLockGuard feed(feedLock_);
    sampleRate_ = rate;
    const int32_t pow = std::clamp(settings_.fftSizePow, KSpectrumAnalyzerSettings::kMinFFTSizePow,
                                   KSpectrumAnalyzerSettings::kMaxFFTSizePow);
    Resize(rate, int32_t{1} << pow, kTopFrequency, settings_.timeResolution,
           static_cast<uint32_t>(std::max(settings_.windowType, 0)));
    Configure(true);
}

void KSpectrumAnalyzer::Configure(bool channels) {
    KLockGuard owner = KLockGuard::LockIfPresent(ownerLock_);
    KLockGuard feed(feedLock_);
    const KEnvelope& envelope = settings_.PrefilterEnvelope();
    prefilterActive_ = false;
    for (int32_t i = 0; i < kPoints; ++i) {
        const double x = std::log10(kLowestFrequency) + 3.0 * i / (kPoints - 1);
        const double db = envelope.GetValueAt(x) * settings_.prefilterDepth;
        prefilter_[static_cast<size_t>(i)] = static_cast<float>(std::exp(db * kDbToLn));
        if (std::fabs(db) >= 1e-10) prefilterActive_ = true;
    }
    spectrumRunning_ = settings_.enabled && displayed_;
    sonogramRunning_ = settings_.sonogramEnabled && displayed_;
    std::array<bool, KSpectrumChannel::kKinds> kinds = {};
    for (int32_t k = 0; k < KSpectrumChannel::kKinds; ++k) {
        effectiveEnables_[static_cast<size_t>(k)] = spectrumRunning_ && settings_.curveEnabled[static_cast<size_t>(k)];
        kinds[static_cast<size_t>(k)] = effectiveEnables_[static_cast<size_t>(k)] || settings_.enableWhenHidden;
    }
    // The sonogram draws kind 0 of channel A.
    if (sonogramRunning_) kinds[0] = true;
    SetFloorDb(settings_.resolutionDb);
    SetPeakDetection(settings_.peakDetection, settings_.peakDetectionThreshold);
    if (!channels) return;

    KSpectrumChannel::Configuration c;
    c.fftSize = FftSize();
    const int32_t p = std::clamp(settings_.overlapPow, 0, KSpectrumAnalyzerSettings::kMaxOverlapPow);
    c.overlap = static_cast<int32_t>(c.fftSize * (1.0 - std::ldexp(1.0, -p))) & ~3;
    c.averageLength = settings_.averageLength;
    c.multiResolution = settings_.superResolution;
    c.logAveraging = settings_.logAveraging;
    c.kinds = kinds;
    c.rate = AnalysisRate();
    channelA_.Configure(c);
    const Routing routing = GetRouting();
    if (routing.b < 0) c.kinds = {};
    channelB_.Configure(c);
}

KSpectrumAnalyzer::Routing KSpectrumAnalyzer::GetRouting() const {
    int32_t s = std::clamp(settings_.source, 0, KSpectrumAnalyzerSettings::kSourceCount - 1);
    const bool first = settings_.feedsFirstInput;
    const bool third = settings_.feedsThirdInput;
    if (!first && !third)
        s = 1;
    else if (first && !third)
        s = kFirstOnly[static_cast<size_t>(s)];
    else if (!first && third)
        s = kThirdOnly[static_cast<size_t>(s)];
    Routing r;
    switch (s) {
    case 3: r = {0, 1}; break;
    case 4: r = {0, 2}; break;
    case 5: r = {1, 2}; break;
    default: r.a = s; break;
    }
    if (r.b < 0 && settings_.channelMode == kLeftAndRight) r.b = r.a;
    return r;
}

void KSpectrumAnalyzer::FeedSignal(int32_t signal, const float* const* buffers, int32_t n, int32_t channels) {
    if (!spectrumRunning_ && !sonogramRunning_ && !settings_.enableWhenHidden) return;
    if (buffers == nullptr || n <= 0 || channels <= 0) return;
    if (!feedLock_.Lock(false)) return;
    const Routing r = GetRouting();
    const int32_t mode = std::clamp(settings_.channelMode, 0, 3);
    const bool pair = r.a != r.b && r.b >= 0;
    if (r.a == signal)
        FeedChannel(channelA_, buffers, n, channels, pair ? kMix : (mode == kLeftAndRight ? kLeft : mode));
    if (r.b == signal) FeedChannel(channelB_, buffers, n, channels, pair ? kMix : kRight);
    feedLock_.Unlock();
}

void KSpectrumAnalyzer::FeedChannel(KSpectrumChannel& channel, const float* const* buffers, int32_t n, int32_t channels,
                                    int32_t mode) {
    const float* left = buffers[0];
    const float* right = channels > 1 && buffers[1] != nullptr ? buffers[1] : left;
    if (left == nullptr) return;
    if (mode == kLeft || left == right) {
        channel.Push(left, n, *this);
        return;
    }
    if (mode == kRight) {
        channel.Push(right, n, *this);
        return;
    }
    for (int32_t done = 0; done < n; done += kChunk) {
        const int32_t m = std::min(kChunk, n - done);
        for (int32_t i = 0; i < m; ++i) mix_[static_cast<size_t>(i)] = 0.5f * (left[done + i] + right[done + i]);
        channel.Push(mix_.data(), m, *this);
    }
}

void KSpectrumAnalyzer::ApplyPrefilter(float* curve) {
    if (!(spectrumRunning_ || sonogramRunning_) || !prefilterActive_) return;
    for (int32_t i = 0; i < kPoints; ++i) curve[i] *= prefilter_[static_cast<size_t>(i)];
}
