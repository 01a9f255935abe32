#include "multiband/analyzer/KSpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"
#include "core/math/KDecibels.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "io/xml/KXmlNode.h"
#include "platform/system/PlatformThread.h"

namespace {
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

// Whether every segment of a built curve answers exactly 0 (either sign) at
// every finite x: constant pieces of 0 and lines of slope and intercept 0.
bool IsZeroEverywhere(const KEnvelopeEvaluator& curve) {
    for (int32_t s = 0; s < curve.GetSegmentCount(); ++s) {
        const CurveSegment& segment = curve.GetSegment(s);
        switch (segment.Kind()) {
        case CurveSegmentKind::Constant:
            if (segment.Parameter(1) != 0.0) return false;
            break;
        case CurveSegmentKind::Linear:
            if (segment.Parameter(1) != 0.0 || segment.Parameter(2) != 0.0) return false;
            break;
        default: return false;
        }
    }
    return true;
}
}  // namespace

KSpectrumAnalyzer::KSpectrumAnalyzer() {
    smoother_.SetEnvelope(&settings_.SmoothnessEnvelope());
    UpdateSmoother();
}

void KSpectrumAnalyzer::BindCurveSettings(KSpectrumCurveSettings& curve, bool smoothing) {
    curve.slope = &settings_.slope;
    curve.gain = &settings_.gain;
    curve.deharmonize = &settings_.deharmonize;
    curve.smoother = smoothing ? &smoother_ : nullptr;
    curve.viewType = &settings_.viewType;
    curve.maximizedSmoothing = &settings_.maximizedSmoothing;
    curve.normalize = &settings_.normalize;
    curve.normalizeAbove0 = &settings_.normalizeAbove0;
    curve.commonPeak = &commonPeak_;
    curve.useCommonPeak = &settings_.usePeakMax;
}

KSpectrumAnalyzer::~KSpectrumAnalyzer() {
    analysisworker::Unregister(*this);
    HoldFeeds();
}

void KSpectrumAnalyzer::Store(KXmlNode& node, const KStoreContext& context) {
    {
        // The painters read the settings holding the owner lock shared, the
        // analysis (the sonogram's curve) under the feed lock: reading a
        // stored tree changes them, so it holds the owner lock alone and the
        // feed lock.
        KLockGuard guard = KLockGuard::LockIfPresent(ownerLock_, true, !context.IsStoring());
        KLockGuard feed = KLockGuard::LockIfPresent(context.IsStoring() ? nullptr : &feedLock_);
        settings_.Store(node, context, options_);
    }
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
    if (!(rate >= 1.0)) return;
    {
        KLockGuard owner = KLockGuard::LockIfPresent(ownerLock_);
        KLockGuard feed(feedLock_);
        HoldFeeds();
        sampleRate_ = rate;
        // The window, the FFT and the bin maps wait until something analyses:
        // most instances never show their analyzer.
        resizePending_ = true;
        ConfigureLocked(true);
    }
    UpdateWorker();
}

void KSpectrumAnalyzer::Configure(bool channels) {
    {
        KLockGuard owner = KLockGuard::LockIfPresent(ownerLock_);
        KLockGuard feed(feedLock_);
        ConfigureLocked(channels);
    }
    UpdateWorker();
}

void KSpectrumAnalyzer::HoldFeeds() {
    accepting_.store(false);
    // Only the set-up thread waits here, for writes already under way.
    while (writers_.load() != 0) platform::YieldThread();
}

void KSpectrumAnalyzer::UpdateWorker() {
    if (feeding_.load() && background_)
        analysisworker::Register(*this);
    else
        analysisworker::Unregister(*this);
}

void KSpectrumAnalyzer::ConfigureLocked(bool channels) {
    const KEnvelope& envelope = settings_.PrefilterEnvelope();
    std::array<float, kPoints> prefilter;
    bool active = false;
    // One evaluator built once for all points: building one for each point
    // cost most of an instance's creation.
    KEnvelopeEvaluator curve;
    envelope.Evaluate(curve, false, true);
    if (IsZeroEverywhere(curve) && std::isfinite(settings_.prefilterDepth)) {
        // The prefilter as it comes (a line at 0): every point's decibels
        // are a signed zero, whose gain is exactly 1, so the curve needs no
        // evaluation or exponential for its kPoints points.
        prefilter.fill(1.0f);
    } else {
        for (int32_t i = 0; i < kPoints; ++i) {
            const double x = std::log10(kLowestFrequency) + 3.0 * i / (kPoints - 1);
            // A point above 0 dB marks a range the display lowers by that much.
            const double db = -curve.ValueFromStart(x) * settings_.prefilterDepth;
            prefilter[static_cast<size_t>(i)] = static_cast<float>(DecibelsToGain(db));
            if (std::fabs(db) >= 1e-10) active = true;
        }
    }
    {
        // The painters apply the prefilter on the GUI thread meanwhile.
        KLockGuard guard(prefilterLock_);
        const bool unity = std::all_of(prefilter.begin(), prefilter.end(), [](float g) { return g == 1.0f; });
        if (unity) {
            prefilter_.reset();
        } else {
            if (prefilter_ == nullptr) prefilter_ = std::make_unique_for_overwrite<std::array<float, kPoints>>();
            *prefilter_ = prefilter;
        }
        prefilterActive_ = active;
        spectrumRunning_ = settings_.enabled && displayed_;
        sonogramRunning_ = settings_.sonogramEnabled && displayed_;
    }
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

    HoldFeeds();
    if (!displayed_ && !settings_.enableWhenHidden) {
        // Neither shown nor running hidden: nothing feeds the channels and
        // every curve reads zeros, so they hold no frames and the engine's
        // resize waits for the first Configure that analyses.
        channelA_.Configure(KSpectrumChannel::Configuration{});
        channelB_.Configure(KSpectrumChannel::Configuration{});
        for (KSampleRing& ring : feeds_) ring.Allocate(0);
        drain_.clear();
        drain_.shrink_to_fit();
        route_[0].store(-1);
        route_[1].store(-1);
        mode_.store(std::clamp(settings_.channelMode, 0, 3));
        feeding_.store(false);
        accepting_.store(false);
        return;
    }
    if (resizePending_) {
        resizePending_ = false;
        const int32_t pow = std::clamp(settings_.fftSizePow, KSpectrumAnalyzerSettings::kMinFFTSizePow,
                                       KSpectrumAnalyzerSettings::kMaxFFTSizePow);
        Resize(sampleRate_, int32_t{1} << pow, kTopFrequency, settings_.timeResolution,
               static_cast<uint32_t>(std::max(settings_.windowType, 0)));
    }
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

    const bool hidden = settings_.enableWhenHidden;
    const bool feeding = (settings_.enabled || settings_.sonogramEnabled || hidden) &&
                         (hidden || (displayed_ && !settings_.freeze)) && InputRate() > 0.0;
    // The feeds are sized here, off the audio thread, and emptied: what they
    // held belongs to the analysis as it was.
    const auto want = static_cast<int32_t>(std::max<double>(kChunk, std::min(InputRate(), 1e7) * kFeedSeconds));
    for (KSampleRing& ring : feeds_) {
        if (!feeding)
            ring.Allocate(0);
        else if (ring.Capacity() < want)
            ring.Allocate(want);
        else
            ring.Discard();
    }
    drain_.assign(feeding ? static_cast<size_t>(kChunk) : 0, 0.0f);
    route_[0].store(routing.a);
    route_[1].store(routing.b != routing.a ? routing.b : -1);
    mode_.store(std::clamp(settings_.channelMode, 0, 3));
    feeding_.store(feeding);
    accepting_.store(feeding);
}

KSpectrumAnalyzer::Routing KSpectrumAnalyzer::GetRouting() const {
    int32_t s = std::clamp(settings_.source, 0, KSpectrumAnalyzerSettings::kSourceCount - 1);
    const bool first = (options_ & KSpectrumAnalyzerSettings::kFirstInputOption) != 0;
    const bool third = (options_ & KSpectrumAnalyzerSettings::kThirdInputOption) != 0;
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

void KSpectrumAnalyzer::FeedRoutes(int32_t signal, const float* const* buffers, int32_t n, int32_t channels) {
    const int32_t a = route_[0].load(std::memory_order_relaxed);
    const int32_t b = route_[1].load(std::memory_order_relaxed);
    if (a == signal) ProcessInput(buffers, n, channels, b < 0 ? -1 : 0);
    if (b == signal) ProcessInput(buffers, n, channels, 1);
}

void KSpectrumAnalyzer::ProcessInput(const float* const* buffers, int32_t n, int32_t channels, int32_t stateIndex) {
    if (buffers == nullptr || n <= 0 || channels <= 0 || buffers[0] == nullptr) return;
    writers_.fetch_add(1);
    if (accepting_.load()) {
        KSampleRing& target = feeds_[stateIndex == 1 ? 1 : 0];
        const bool two = channels >= 2 && buffers[1] != nullptr;
        if (!two) {
            target.Write(buffers[0], n);
        } else {
            switch (mode_.load(std::memory_order_relaxed)) {
            case kLeft: target.Write(buffers[0], n); break;
            case kRight: target.Write(buffers[1], n); break;
            case kLeftAndRight:
                if (stateIndex < 0) {
                    feeds_[0].Write(buffers[0], n);
                    feeds_[1].Write(buffers[1], n);
                    break;
                }
                WriteMean(target, buffers, n, channels);
                break;
            default: WriteMean(target, buffers, n, channels); break;
            }
        }
    }
    writers_.fetch_sub(1);
}

void KSpectrumAnalyzer::WriteMean(KSampleRing& ring, const float* const* buffers, int32_t n, int32_t channels) {
    // The mean goes straight into the feed: no scratch on the audio thread.
    int32_t used = 0;
    for (int32_t c = 0; c < channels; ++c) used += buffers[c] != nullptr ? 1 : 0;
    const KSampleRing::Span span = ring.Reserve(n);
    const auto fill = [&](float* out, int32_t from, int32_t count) {
        if (used == 2 && channels == 2) {
            // The feed's places never overlap the owner's buffers.
            float* __restrict o = out;
            const float* __restrict l = buffers[0] + from;
            const float* __restrict r = buffers[1] + from;
            for (int32_t i = 0; i < count; ++i) o[i] = 0.5f * l[i] + 0.5f * r[i];
            return;
        }
        const auto scale = static_cast<float>(1.0 / used);
        std::fill(out, out + count, 0.0f);
        for (int32_t c = 0; c < channels; ++c) {
            if (const float* x = buffers[c]) {
                for (int32_t i = 0; i < count; ++i) out[i] += x[from + i];
            }
        }
        for (int32_t i = 0; i < count; ++i) out[i] *= scale;
    };
    fill(span.first, 0, span.firstCount);
    fill(span.second, span.firstCount, span.secondCount);
    ring.Commit(span, n);
}

void KSpectrumAnalyzer::ProcessPending() {
    KLockGuard feed(feedLock_);
    if (drain_.empty()) return;
    KSpectrumChannel* channels[2] = {&channelA_, &channelB_};
    for (size_t s = 0; s < feeds_.size(); ++s) {
        // Only what is there now: a feed that fills faster than it is
        // analysed must not keep this call from returning.
        int32_t left = feeds_[s].Available();
        while (left > 0) {
            const int32_t got = feeds_[s].Read(drain_.data(), std::min(left, kChunk));
            if (got <= 0) break;
            channels[s]->Push(drain_.data(), got, *this);
            left -= got;
        }
    }
}

const std::array<float, KSpectrumAnalyzer::kPoints>& KSpectrumAnalyzer::PrefilterCurve() const {
    static const std::array<float, kPoints> unity = [] {
        std::array<float, kPoints> gains;
        gains.fill(1.0f);
        return gains;
    }();
    return prefilter_ != nullptr ? *prefilter_ : unity;
}

void KSpectrumAnalyzer::ApplyPrefilter(float* curve) {
    KLockGuard guard(prefilterLock_);
    // Without a curve of its own every gain is 1, and the display stays as it is.
    if (!(spectrumRunning_ || sonogramRunning_) || !prefilterActive_ || prefilter_ == nullptr) return;
    for (int32_t i = 0; i < kPoints; ++i) curve[i] *= (*prefilter_)[static_cast<size_t>(i)];
}

void FeedSpectrumAnalyzer(KSpectrumAnalyzer& analyzer, const float* const* input, const float* const* sideChain,
                          const float* const* output, int32_t frames, int32_t channels) {
    if (!analyzer.IsFeeding()) return;
    const float* const* signals[KSpectrumAnalyzer::kSignals] = {input, output, sideChain};
    for (int32_t s = 0; s < KSpectrumAnalyzer::kSignals; ++s) {
        if (signals[s] != nullptr) analyzer.FeedSignal(s, signals[s], frames, channels);
    }
}
