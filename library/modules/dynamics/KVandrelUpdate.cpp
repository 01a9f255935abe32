// KVandrel::UpdateParameters: the transfer curve from the four processors,
// the compressor stage's gains, the follower detectors, band limits and
// delays, and the factors the block processing reads. Every update rebuilds
// the whole state from all parameters. The curves are rewritten in place, so
// a moving threshold or ratio makes no heap call on the audio thread.
#include <algorithm>
#include <cmath>

#include "core/locks/KTryLockHold.h"
#include "core/math/KDecibels.h"
#include "modules/dynamics/KVandrel.h"

namespace {

// dst takes src's points; when both hold as many points the existing points
// are rewritten (no heap call), otherwise dst becomes a full copy.
void CopyPoints(const KEnvelope& src, KEnvelope& dst) {
    const int32_t n = src.GetPointCount();
    if (n != dst.GetPointCount()) {
        dst.CopyFrom(src);
        return;
    }
    for (int32_t i = 0; i < n; ++i) dst.GetPoint(i) = src.GetPoint(i);
}

}  // namespace

void KVandrel::UpdateParameters() {
    // What is made here (the dry/wet factor among it) may differ from what
    // the plan's block read: the next block asks afresh.
    planStamp_.Forget();
    // The curves and detector shapes read here are what an editor or a load
    // changes under the main lock. A container prepares its children before
    // it enters them, so this may run without that lock: it is only tried,
    // and while it is busy the update waits for the next block (the frame
    // leaves this module's block out meanwhile).
    KTryLockHold hold(&ProcessingLock(), false, true);
    if (hold.Failed()) {
        MarkParametersChanged();
        return;
    }
    const double fs = GetProcessingRate();

    // Processor entries, in processor order, enabled ones only.
    std::array<KTransferProcessor, kUnits> entries{};
    int32_t count = 0;
    for (KVandrelProcessorParameters& p : processors_) {
        if (!p.group.IsOpen()) continue;
        KTransferProcessor& e = entries[static_cast<size_t>(count++)];
        const double t = p.threshold.GetProcessingValue();
        e.threshold = t * t;
        e.compressor = p.expander.Get() ? 0 : 1;
        e.knee = std::fabs(e.threshold - 1.0) < 1e-10 ? 0.0 : p.knee.GetProcessingValue();
        e.range = p.range.GetProcessingValue();
        const double ratio = p.ratio.GetProcessingValue();
        if (p.inverse.Get())
            e.ratio = -ratio;
        else
            e.ratio = std::fabs(ratio - 100.0) < 1e-10 ? kTransferInfinite : ratio;
        // The curve builder reads a ratio of exactly 20 as infinite (the
        // range end of other dynamics modules); here infinity is 100, so a
        // 20:1 setting goes in as the nearest ratio above 20.
        if (std::fabs(e.ratio - 20.0) < 1e-10) e.ratio = std::nextafter(20.0 + 1e-10, 21.0);
    }
    const double lowest =
        RebuildTransferCurve(entries.data(), count, nullptr, transferCurve_, 0.0, true, transferScratch_);

    // The display curve: the transfer curve in the amplitude domain.
    CopyPoints(transferCurve_, displayCurve_);
    for (int32_t i = 0; i < displayCurve_.GetPointCount(); ++i) {
        KEnvelopePoint& p = displayCurve_.GetPoint(i);
        p.x = std::sqrt(std::max(p.x, 0.0));
        p.y = std::sqrt(std::max(p.y, 0.0));
    }
    displayCurve_.Evaluate(displayEvaluator_, false, true);
    const double u = displayEvaluator_.ValueAt(1.0);

    const double v = lowest > 1.0 ? 0.2 : lowest;

    // The temporary gain is taken back at the output, in proportion to how
    // much of it the curve's slope lets through.
    const double b = general_.subGain.GetProcessingValue();
    double d = b;
    if (b > 1e-10) {
        const double w = std::log10(v) * 20.0;
        double a = w - std::log(std::max(u * u, 1e-10)) * kDecibelsPerNeper;
        a = std::max(std::min(a, -1e-10), w);
        d = std::fabs(a) > 1e-4 ? b / std::fabs(w / a) : b;
    }

    const bool compensation = general_.sideChainCompensation.Get();
    detectorDrive_ = static_cast<float>(DecibelsToGain(b + general_.drive.GetProcessingValue()));
    const double postGain = DecibelsToGain(general_.gain.GetProcessingValue());
    const double e = compensation ? 0.0 : general_.outputGain2.GetProcessingValue();
    const double outputGain = DecibelsToGain(general_.outputGain.GetProcessingValue() - d + e);
    dryWet_ = general_.depth.GetProcessingValue();

    bandEq_.SetDryWetFactor(dryWet_);
    bandEq_.MarkUpdatePending();

    const bool superFast = general_.superFastAttack.Get();
    const double maximize = compensation ? 0.0 : general_.maximize.GetProcessingValue();
    if (maximize > 1e-8)
        displayCurve_.ScaleY(maximize / std::max(u, 1e-5) + (1.0 - maximize), false);
    else
        displayCurve_.AdvanceChangeCounter();

    // The compressor stage: the control signal is its level (no detector of
    // its own), every channel by itself.
    KLevelFollowerSettings& s = stageSettings_;
    s.Reset();
    s.sampleRate = fs;
    s.attack = 0.0;
    s.release = 0.0;
    s.threshold = v;
    s.attackMode = KDetectorStepMode::Fast;
    s.releaseMode = KDetectorStepMode::Fast;
    s.rmsLength = 0.0;
    s.peakHold = 0.0;
    s.trueRms = true;
    s.trueHold = true;
    s.limitLevel = false;
    s.levelFloor = superFast ? v : 0.0;
    s.depth = dryWet_;
    s.inputGain = postGain;
    s.gainMultiplier = outputGain;
    s.curveScale = 1.0;
    s.normalisation = maximize;
    s.invert = false;
    s.curveDomain = std::clamp(general_.shapeMode.Value().Get(), 0, 2);
    // The second curve is the transfer curve itself (the stage's one shape
    // for both of its gains).
    s.secondCurveOn = true;
    CopyPoints(transferCurve_, s.curve);
    CopyPoints(transferCurve_, s.secondCurve);
    stage_.SetDetectorOn(false);
    stage_.SetupFollower(s);
    for (KFollowerChannelState* state : stagePointers_) stage_.InitChannel(*state);

    compressorSideChain_.SetupBandLimits(fs);

    const double lookAhead = std::nearbyint(fs * general_.lookAhead.GetProcessingValue());
    lookAheadSamples_ = static_cast<int32_t>(std::clamp(lookAhead, 0.0, 1048576.0));
    for (KDelayLine& line : lookAheadLines_) line.SetLength(lookAheadSamples_);

    for (int32_t u4 = 0; u4 < kUnits; ++u4) {
        const size_t unit = static_cast<size_t>(u4);
        KVandrelFollowerParameters& p = followers_[unit];
        followerEnabled_[unit] = p.group.IsOpen() ? 1 : 0;
        if (followerEnabled_[unit] == 0) continue;
        KLevelDetectorSettings& f = followerSettings_[unit];
        f.sampleRate = fs;
        f.attack = p.attack.GetProcessingValue();
        f.release = p.release.GetProcessingValue();
        f.releaseMin = p.releaseMin.GetProcessingValue();
        f.autoReleaseSpeed = p.speed.GetProcessingValue();
        f.threshold = v;
        f.levelFloor = superFast ? v : 0.0;
        f.rmsLength = p.rmsLength.GetProcessingValue();
        f.peakHold = p.peakHold.GetProcessingValue();
        f.releaseTimeMode = static_cast<KReleaseTimeMode>(std::clamp(p.releaseMode.Value().Get(), 0, 5));
        KLevelDetector& detector = followerDetectors_[unit];
        detector.Setup(f);
        KVandrelFollowerState& state = followerStates_[unit];
        for (KDetectorChannelState* c : state.detectorPointers) detector.InitChannel(*c);
        followerSideChains_[unit].SetupBandLimits(fs);
        const double delay = std::nearbyint(fs * p.delay.GetProcessingValue());
        const int32_t samples = static_cast<int32_t>(std::clamp(delay, 0.0, 1048576.0));
        for (KDelayLine& line : state.delays) line.SetLength(samples);
        followerDelayed_[unit] = samples > 0 && !state.delays.empty() ? 1 : 0;
    }
    ListEnabledFollowers();
}
