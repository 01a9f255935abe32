#include "dsp/dynamics/detector/KLevelDetector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <immintrin.h>

#include "core/memory/KPooledBuffer.h"
#include "dsp/dynamics/detector/LevelRunBuilds.h"
#include "dsp/simd/dispatch/SimdKernels.h"
#include "dsp/simd/math/BlockMath.h"
#include "dsp/simd/vector/VectorF32InPlace.h"
#include "platform/vector/KVec.h"

namespace {

using LevelRuns::kLogOffset;

// OnePoleCoefficient(samples), taken from the channel's last one when the
// time is the same double.
double RuleCoefficient(KDetectorChannelState& s, double samples) {
    if (std::bit_cast<uint64_t>(samples) == std::bit_cast<uint64_t>(s.ruleSamples)) return s.ruleCoefficient;
    s.ruleSamples = samples;
    s.ruleCoefficient = OnePoleCoefficient(samples);
    return s.ruleCoefficient;
}

// Release-time rules. Every rule but the manual one recomputes the release
// coefficient every 16th sample (the loop counts); in between the coefficient
// stays as it is.
double ReleaseAutomatic(KDetectorChannelState& s, const KLevelDetector::ReleaseTimeParameters& d, double y) {
    double t = s.releaseSamples;
    // Below the threshold the time grows too; it is held at the release
    // setting (or M when that is longer), so that a long quiet passage cannot
    // make the next release arbitrarily slow.
    if (y > d.threshold)
        t = std::min(t + d.beta * (y - d.threshold), d.releaseTime);
    else
        t = std::min(std::max(t + d.alpha * (y - d.threshold), d.minimumRelease),
                     std::max(d.releaseTime, d.minimumRelease));
    s.releaseSamples = t;
    return RuleCoefficient(s, t);
}

double ReleaseAutomaticFast(KDetectorChannelState& s, const KLevelDetector::ReleaseTimeParameters& d, double y) {
    double t = s.releaseSamples;
    if (y > d.threshold)
        t = std::min(t + d.beta, d.releaseTime);
    else
        t = std::max(t + d.alpha, d.minimumRelease);
    s.releaseSamples = t;
    return RuleCoefficient(s, t);
}

// The release time in samples ReleaseLinear1 and ReleaseLinearThresholded
// take for a level at or below the threshold.
double QuietLinear1Samples(const KLevelDetector::ReleaseTimeParameters& d) { return d.minimumRelease * d.rate; }
double QuietThresholdedSamples(const KLevelDetector::ReleaseTimeParameters& d) {
    return std::max(d.minimumRelease, 0.0001) * d.rate;
}

double ReleaseLinear1(KDetectorChannelState& s, const KLevelDetector::ReleaseTimeParameters& d, double y) {
    if (!(y > d.threshold)) return RuleCoefficient(s, QuietLinear1Samples(d));
    const double t = d.minimumRelease + d.beta * std::sqrt((y - d.threshold) * d.alpha);
    return RuleCoefficient(s, t * d.rate);
}

double ReleaseLinearThresholded(KDetectorChannelState& s, const KLevelDetector::ReleaseTimeParameters& d, double y) {
    if (!(y > d.threshold)) return RuleCoefficient(s, QuietThresholdedSamples(d));
    double t = d.minimumRelease + d.alpha * std::min(y - d.threshold, 1.0);
    t = std::max(t, 0.0001);
    return RuleCoefficient(s, t * d.rate);
}

double ReleaseLinearFree(KDetectorChannelState& s, const KLevelDetector::ReleaseTimeParameters& d, double y) {
    const double t = std::min(y, 1.0) * d.alpha + d.minimumRelease;
    return RuleCoefficient(s, t * d.rate);
}

}  // namespace

double OnePoleCoefficient(double samples) {
    if (std::fabs(samples) < 1e-10) return 0.0;
    return std::exp(-1.0 / samples);
}

KDetectorChannelState::KDetectorChannelState() {
    rmsWindow.SetLength(1.0);
    rmsWindow.Clear();
    holdWindow.SetLength(1, true);
}

void KDetectorChannelState::TakeStateOf(const KDetectorChannelState& lead) {
    preLevel = lead.preLevel;
    level = lead.level;
    lowestLevel = lead.lowestLevel;
    blockMaximum = lead.blockMaximum;
    attackCoefficient = lead.attackCoefficient;
    releaseCoefficient = lead.releaseCoefficient;
    releaseSamples = lead.releaseSamples;
    logLevel = lead.logLevel;
    logLevelOf = lead.logLevelOf;
    stepCounter = lead.stepCounter;
    const KMovingSum& rms = lead.rmsWindow;
    if (rmsWindow.length == rms.length && rmsWindow.capacity >= rms.length && rms.data != nullptr) {
        rmsWindow.writeIndex = rms.writeIndex;
        rmsWindow.sum = rms.sum;
        rmsWindow.scale = rms.scale;
        std::copy(rms.data, rms.data + rms.length, rmsWindow.data);
    }
    const KMovingMaximum& hold = lead.holdWindow;
    KMovingMaximum& own = holdWindow;
    if (own.length == hold.length && own.samplesCapacity >= hold.samplesSize && own.queueCapacity >= hold.queueSize &&
        (hold.samplesSize == 0 || (hold.samples != nullptr && own.samples != nullptr)) &&
        (hold.queueSize == 0 || (hold.queue != nullptr && own.queue != nullptr))) {
        own.writeIndex = hold.writeIndex;
        own.samplesSize = hold.samplesSize;
        own.previous = hold.previous;
        own.count = hold.count;
        own.head = hold.head;
        own.queueSize = hold.queueSize;
        std::copy(hold.samples, hold.samples + hold.samplesSize, own.samples);
        std::copy(hold.queue, hold.queue + hold.queueSize, own.queue);
    }
}

void TakeFirstStateWhereFollowed(KDetectorChannelState* const* states, int32_t channels) {
    for (int32_t j = 1; j < channels; ++j) {
        if (!states[j]->followsFirst) continue;
        states[j]->TakeStateOf(*states[0]);
        states[j]->followsFirst = false;
    }
}

void MarkFollowingFirst(KDetectorChannelState* const* states, int32_t channels) {
    for (int32_t j = 1; j < channels; ++j) states[j]->followsFirst = true;
}

void KDetectorChannelState::Release() {
    preLevel = 0.0;
    level = 0.0;
    lowestLevel = -1.0;
    blockMaximum = 0.0;
    attackCoefficient = 0.0;
    releaseCoefficient = 0.0;
    releaseSamples = 0.0;
    logLevelOf = -1.0;
    stepCounter = 0;
    rmsWindow.Free();
    holdWindow.Free();
}

KLevelDetector::KLevelDetector() : KLevelDetector(ShapesOnFirstUse{}) { ResetShapes(); }

KLevelDetector::KLevelDetector(ShapesOnFirstUse) : shapesPending_(true) {
    attackRule_ = StepLinearOnePole;
    releaseRule_ = StepLogOnePole;
    releaseTimeRule_ = nullptr;
    DecideBlockRoads();
}

void KLevelDetector::DecideBlockRoads() {
    floored_ = levelFloor_ > 1e-5;
    logRoad_ = !trueHold_ && LogReleaseLoop();
    passingLogRoad_ = logRoad_ && PowerPassesThrough();
    windowLogRoad_ = logRoad_ && !noAveraging_ && trueRms_ && holdLength_ <= 0;
    logRules_ = {
        {floored_, limitLevel_, levelFloor_}, releaseTimeRule_, &releaseTime_, attackRule_, !keepsBlockMaximum_};
}

void KLevelDetector::KeepBlockMaximum(bool keep) {
    keepsBlockMaximum_ = keep;
    logRules_.noBlockMaximum = !keep;
}

KLevelDetector::~KLevelDetector() = default;

void KLevelDetector::Setup(const KLevelDetectorSettings& s) {
    sampleRate_ = s.sampleRate;
    const double fs = s.sampleRate;
    trueRms_ = s.trueRms;
    const double avg = s.rmsLength * fs;
    noAveraging_ = std::fabs(avg) < 1e-10;
    averagingLength_ = avg;
    if (!noAveraging_ && !trueRms_) {
        averagingFeedback_ = std::exp(-1.0 / avg);
        averagingFeed_ = 1.0 - averagingFeedback_;
    }
    const double hold = s.peakHold * fs;
    holdLength_ = static_cast<int32_t>(std::nearbyint(std::clamp(hold, -2147483647.0, 2147483647.0)));
    trueHold_ = s.trueHold && holdLength_ >= 2;
    limitLevel_ = s.limitLevel;
    holdDecay_ = OnePoleCoefficient(hold);
    attackCoefficient_ = OnePoleCoefficient(s.attack * fs);
    levelFloor_ = s.levelFloor;

    releaseTime_.minimumRelease = std::max({s.attack, 0.001, s.releaseMin});
    releaseTime_.releaseTime = s.release;
    releaseTime_.threshold = s.threshold;
    releaseTime_.rate = fs;

    attackRule_ = AttackStepRule(static_cast<int>(s.attackMode), &attackLog_);
    releaseRule_ = ReleaseStepRule(static_cast<int>(s.releaseMode), &releaseLog_);
    const auto custom = [](KDetectorStepMode m) {
        return m == KDetectorStepMode::Custom || m == KDetectorStepMode::CustomLog;
    };
    if (custom(s.attackMode) || custom(s.releaseMode)) MakePendingShapes();
    if (custom(s.attackMode)) attackShape_.Evaluate(attackEvaluator_);
    if (custom(s.releaseMode)) releaseShape_.Evaluate(releaseEvaluator_);

    releaseTimeMode_ = s.releaseTimeMode;
    const double lift = std::max(1.0 - releaseTime_.threshold, 1e-10);
    switch (s.releaseTimeMode) {
    case KReleaseTimeMode::Automatic:
    case KReleaseTimeMode::AutomaticFast:
        releaseTime_.releaseTime *= fs;
        releaseTime_.minimumRelease *= fs;
        releaseTime_.beta = 16.0 * s.autoReleaseSpeed;
        releaseTime_.alpha = -releaseTime_.beta;
        releaseTimeRule_ = s.releaseTimeMode == KReleaseTimeMode::Automatic ? ReleaseAutomatic : ReleaseAutomaticFast;
        break;
    case KReleaseTimeMode::Linear1:
        releaseTime_.alpha = 1.0 / lift;
        releaseTime_.beta = std::max(0.0, releaseTime_.releaseTime - releaseTime_.minimumRelease);
        releaseTimeRule_ = ReleaseLinear1;
        break;
    case KReleaseTimeMode::Linear2:
    case KReleaseTimeMode::Opto:
        if (s.releaseTimeMode == KReleaseTimeMode::Linear2) {
            releaseTime_.alpha = (releaseTime_.releaseTime - releaseTime_.minimumRelease) / lift;
        } else {
            releaseTime_.alpha = (releaseTime_.minimumRelease - releaseTime_.releaseTime) / lift;
            releaseTime_.minimumRelease = releaseTime_.releaseTime;
        }
        releaseTimeRule_ = std::fabs(releaseTime_.threshold) >= 1e-10 ? ReleaseLinearThresholded : ReleaseLinearFree;
        break;
    default:
        // Manual, and any value outside the table.
        releaseTimeMode_ = KReleaseTimeMode::Manual;
        releaseTimeRule_ = nullptr;
        manualReleaseCoefficient_ = OnePoleCoefficient(s.release * fs);
        break;
    }
    // These rules read the level only above the threshold. A log state more
    // than 1e-9 below ln(threshold) gives a level below it (the exponential
    // is far closer than that), and a floor at or under the threshold keeps
    // the bounded level there.
    releaseTime_.quietLogLevel = -std::numeric_limits<double>::infinity();
    const double theta = releaseTime_.threshold;
    const bool levelOnlyAbove = releaseTimeRule_ == ReleaseAutomaticFast || releaseTimeRule_ == ReleaseLinear1 ||
                                releaseTimeRule_ == ReleaseLinearThresholded;
    if (levelOnlyAbove && theta > 0.0 && std::isfinite(theta) && (!(levelFloor_ > 1e-5) || levelFloor_ <= theta))
        releaseTime_.quietLogLevel = std::log(theta) - 1e-9;
    // The linear rules' coefficient below the threshold is one number.
    releaseTime_.quietConstant = releaseTimeRule_ == ReleaseLinear1 || releaseTimeRule_ == ReleaseLinearThresholded;
    releaseTime_.quietCoefficient = 0.0;
    if (releaseTimeRule_ == ReleaseLinear1)
        releaseTime_.quietCoefficient = OnePoleCoefficient(QuietLinear1Samples(releaseTime_));
    else if (releaseTimeRule_ == ReleaseLinearThresholded)
        releaseTime_.quietCoefficient = OnePoleCoefficient(QuietThresholdedSamples(releaseTime_));
    DecideBlockRoads();
}

void KLevelDetector::InitChannel(KDetectorChannelState& c) const {
    c.stepCounter = 0;
    c.logLevelOf = -1.0;
    c.detector = this;
    c.attackCoefficient = attackCoefficient_;
    if (!noAveraging_ && trueRms_) c.rmsWindow.SetLength(averagingLength_);
    if (trueHold_) c.holdWindow.SetLength(holdLength_ + 1, false);
    if (releaseTimeMode_ == KReleaseTimeMode::Automatic || releaseTimeMode_ == KReleaseTimeMode::AutomaticFast)
        c.releaseSamples = 0.0;
    else if (releaseTimeMode_ == KReleaseTimeMode::Manual)
        c.releaseCoefficient = manualReleaseCoefficient_;
}

void KLevelDetector::ResetChannel(KDetectorChannelState& c) {
    c.preLevel = 0.0;
    c.level = 0.0;
    c.lowestLevel = -1.0;
    c.stepCounter = 0;
    c.blockMaximum = 0.0;
    c.attackCoefficient = 0.0;
    c.releaseCoefficient = 0.0;
    c.releaseSamples = 0.0;
    c.logLevelOf = -1.0;
    c.rmsWindow.Clear();
    c.holdWindow.SetLength(c.holdWindow.length, true);
}

// One function from the powers to the levels: the stages share one entry.
[[gnu::flatten]] void KLevelDetector::Process(KDetectorChannelState& c, float* x, int32_t n) const {
    if (n <= 0) return;
    ProcessPower(c, x, n);
    if (logRoad_ && n <= kChunk) {
        // The default release reads the amplitudes' logarithms: the roots
        // and their logarithms in one pass, where the level runs would take
        // the logarithms in a pass of their own, in the loop's own call.
        LevelRuns::CurrentBuild().processPowers(c, LogReleaseRules(), nullptr, nullptr, 0.0f, x, n);
        return;
    }
    SimdKernels::SquareRoot(x, x, n);
    ProcessAmplitudes(c, x, n);
}

void KLevelDetector::ProcessAmplitudes(KDetectorChannelState& c, float* x, int32_t n) const {
    if (n <= 0) return;
    if (trueHold_)
        for (int32_t i = 0; i < n; ++i) x[i] = c.holdWindow.Push(x[i]);
    ProcessLevels(c, x, n);
}

void KLevelDetector::ProcessPower(KDetectorChannelState& c, float* x, int32_t n) const {
    const bool decayHold = !trueHold_ && holdLength_ > 0;
    double p = c.preLevel;
    if (noAveraging_) {
        if (!decayHold) return;
        const double decay = holdDecay_;
        for (int32_t i = 0; i < n; ++i) {
            p = std::max(static_cast<double>(x[i]), p * decay);
            x[i] = static_cast<float>(p);
        }
    } else if (!trueRms_) {
        const double g = averagingFeedback_;
        if (!decayHold) {
            p = SimdKernels::IirSection04(x, x, n, averagingFeed_, g, p);
        } else {
            SimdKernels::ScaleKeepingRules(x, x, n, static_cast<float>(1.0 - g));
            const double decay = holdDecay_;
            for (int32_t i = 0; i < n; ++i) {
                const double h = p * decay;
                p = p * g + static_cast<double>(x[i]);
                p = std::max(p, h);
                x[i] = static_cast<float>(p);
            }
        }
    } else if (!decayHold) {
        c.rmsWindow.ProcessBlock(x, x, n);
    } else {
        KMovingSum& w = c.rmsWindow;
        const double decay = holdDecay_;
        const int32_t length = w.length;
        double sum = w.sum;
        int32_t index = w.writeIndex;
        for (int32_t i = 0; i < n; ++i) {
            const float v = x[i];
            const float oldest = w.data[index];
            w.data[index] = v;
            sum = static_cast<double>(v) + (sum - static_cast<double>(oldest));
            if (++index >= length) index = 0;
            p = std::max(p * decay, 0.0);
            p = std::max(p, sum / static_cast<double>(length));
            x[i] = static_cast<float>(p);
        }
        w.sum = sum;
        w.writeIndex = index;
    }
    c.preLevel = p;
}

void KLevelDetector::ProcessAmplitudePair(KDetectorChannelState& first, KDetectorChannelState& second, float* x,
                                          int32_t n, float* firstOut, float* secondOut) const {
    if (n <= 0) return;
    if (!firstOut) firstOut = x;
    if (!secondOut) secondOut = x + n;
    const bool shared = logRoad_ && n <= kChunk / 2;
    if (shared && attackRule_ == StepLinearOnePole) {
        // Both channels' logarithms in one pass, their runs in turn.
        float lx[kChunk];
        BlockMath::LnBlock(x, static_cast<float>(kLogOffset), lx, 2 * n);
        LevelRuns::CurrentBuild().processPair(first, second, LogReleaseRules(), x, n, lx, firstOut, secondOut);
        return;
    }
    if (shared) {
        float lx[kChunk];
        BlockMath::LnBlock(x, static_cast<float>(kLogOffset), lx, 2 * n);
        ProcessLevels(first, x, n, lx);
        ProcessLevels(second, x + n, n, lx + n);
    } else {
        ProcessAmplitudes(first, x, n);
        ProcessAmplitudes(second, x + n, n);
    }
    if (firstOut != x) std::memcpy(firstOut, x, static_cast<size_t>(n) * sizeof(float));
    if (secondOut != x + n) std::memcpy(secondOut, x + n, static_cast<size_t>(n) * sizeof(float));
}

void KLevelDetector::ProcessLevels(KDetectorChannelState& c, float* x, int32_t n, const float* logs) const {
    if (LogReleaseLoop()) {
        // The default release: its log state needs no level between steps.
        LevelRuns::CurrentBuild().process(c, LogReleaseRules(), x, n, logs);
        return;
    }
    ProcessLevelsByStep(c, x, n);
}

void KLevelDetector::ProcessLevelsByStep(KDetectorChannelState& c, float* x, int32_t n) const {
    const bool anyLog = attackLog_ || releaseLog_;
    const KDetectorStepRule aRule = attackRule_;
    const KDetectorStepRule rRule = releaseRule_;
    const double ac = c.attackCoefficient;
    const LevelRuns::LevelBound bound{levelFloor_ > 1e-5, limitLevel_, levelFloor_};
    const ReleaseTimeRule timeRule = releaseTimeRule_;
    int32_t counter = c.stepCounter;
    double y = c.level;
    double rc = c.releaseCoefficient;
    double logState = !anyLog ? 0.0 : y == c.logLevelOf ? c.logLevel : std::log(y + kLogOffset);
    // After a non-log step the log state is rebuilt from the level, but only
    // when a log step follows.
    bool logStale = false;
    double peak = -3.4e38;
    // The logarithm table is built in chunks so the stack scratch stays bounded
    // whatever the block length.
    float lx[kChunk];
    for (int32_t start = 0; start < n; start += kChunk) {
        const int32_t m = std::min(kChunk, n - start);
        float* chunk = x + start;
        if (anyLog) BlockMath::LnBlock(chunk, static_cast<float>(kLogOffset), lx, m);
        for (int32_t i = 0; i < m; ++i) {
            const double target = static_cast<double>(chunk[i]);
            const double l = anyLog ? static_cast<double>(lx[i]) : 0.0;
            const bool attack = y < target;
            const bool thisLog = attack ? attackLog_ : releaseLog_;
            if (thisLog && logStale) {
                logState = std::log(y + kLogOffset);
                logStale = false;
            }
            const double v = attack ? aRule(c, y, target, ac, l, logState) : rRule(c, y, target, rc, l, logState);
            y = LevelRuns::Bounded(bound, v);
            if (!thisLog) logStale = true;
            if (timeRule && ++counter >= LevelRuns::kTimeRuleSteps) {
                counter = 0;
                rc = timeRule(c, releaseTime_, y);
            }
            const float out = static_cast<float>(y);
            chunk[i] = out;
            if (out > peak) peak = out;
        }
    }
    c.level = y;
    c.logLevel = logState;
    c.logLevelOf = anyLog && !logStale ? y : -1.0;
    c.releaseCoefficient = rc;
    c.blockMaximum = peak;
    c.stepCounter = static_cast<uint8_t>(counter);
}

void KLevelDetector::ProcessLinked(const float* const* in, float* const* out, int32_t n, int32_t channels,
                                   KDetectorChannelState* const* states, double link, bool firstOnly) const {
    // The fully linked pair on the log-release road, the usual block: with
    // the power passing through, Process's road with the mean of squares
    // formed in the pass that takes the roots and logs, one call from a lean
    // frame, without the other roads' scratch and saved registers. The
    // second channel is marked before the first is processed (which never
    // reads it), so that a block that wants only the first channel's levels
    // ends in the runs' call.
    if (channels == 2 && passingLogRoad_ && n > 0 && n <= kChunk && std::fabs(link - 1.0) < 1e-10) {
        states[1]->followsFirst = true;
        const auto process = LevelRuns::CurrentBuild().processPowers;
        if (firstOnly) return process(*states[0], LogReleaseRules(), in[0], in[1], 0.5f, out[0], n);  // the mean of two
        process(*states[0], LogReleaseRules(), in[0], in[1], 0.5f, out[0], n);
        KVec::Copy(out[0], out[1], n);
        return;
    }
    // The same pair through the moving window: ProcessLinkedRoads's steps
    // for it, from this frame.
    if (channels == 2 && windowLogRoad_ && n > 0 && n <= kChunk && std::fabs(link - 1.0) < 1e-10) {
        KDetectorChannelState& c = *states[0];
        states[1]->followsFirst = true;
        SimdKernels::VectorF32_28(out[0], in, channels, n, 0.5f);
        c.rmsWindow.ProcessBlock(out[0], out[0], n);
        const auto process = LevelRuns::CurrentBuild().processPowers;
        if (firstOnly) return process(c, LogReleaseRules(), nullptr, nullptr, 0.0f, out[0], n);
        process(c, LogReleaseRules(), nullptr, nullptr, 0.0f, out[0], n);
        KVec::Copy(out[0], out[1], n);
        return;
    }
    ProcessLinkedRoads(in, out, n, channels, states, link, firstOnly);
}

// Flattened as Process is: one frame for the mixing and the level stages.
[[gnu::flatten]] void KLevelDetector::ProcessLinkedRoads(const float* const* in, float* const* out, int32_t n,
                                                         int32_t channels, KDetectorChannelState* const* states,
                                                         double link, bool firstOnly) const {
    if (n <= 0 || channels <= 0) return;
    if (std::fabs(link - 1.0) < 1e-10) {
        SimdKernels::VectorF32_28(out[0], in, channels, n, static_cast<float>(1.0 / channels));
        Process(*states[0], out[0], n);
        for (int32_t j = 1; j < channels && !firstOnly; ++j) KVec::Copy(out[0], out[j], n);
        MarkFollowingFirst(states, channels);
        return;
    }
    TakeFirstStateWhereFollowed(states, channels);
    const bool amplitudes = PowerPassesThrough();
    if (channels == 1 || std::fabs(link) < 1e-10) {
        for (int32_t j = 0; j < channels; ++j) {
            if (amplitudes) {
                BlockMath::Amplitudes(in[j], out[j], n, 1.0f);
                ProcessAmplitudes(*states[j], out[j], n);
            } else {
                SimdKernels::Square(out[j], in[j], n);
                Process(*states[j], out[j], n);
            }
        }
        return;
    }
    // Partial link. Every channel's mix is formed from the unmodified inputs
    // before any channel is turned into levels; when an output is also an
    // input, the mixes go to scratch first (stack up to one chunk, pooled above).
    const float k = static_cast<float>(1.0 / channels);
    const float own = static_cast<float>((1.0 - link) + link * k);
    const float other = static_cast<float>(link * k);
    if (channels == 2 && amplitudes) {
        // Every input sample is read before the outputs at its index are
        // written, so outputs that are the inputs need no scratch here.
        if (n <= kChunk / 2) {
            // Short blocks: both channels side by side, so that the passes
            // over the block run once for the pair.
            float pair[kChunk];
            BlockMath::StereoAmplitudes(in[0], in[1], pair, pair + n, n, own, other);
            ProcessAmplitudePair(*states[0], *states[1], pair, n, out[0], out[1]);
            return;
        }
        BlockMath::StereoAmplitudes(in[0], in[1], out[0], out[1], n, own, other);
        for (int32_t j = 0; j < channels; ++j) ProcessAmplitudes(*states[j], out[j], n);
        return;
    }
    bool aliased = false;
    for (int32_t j = 0; j < channels && !aliased; ++j)
        for (int32_t i = 0; i < channels; ++i)
            if (out[j] == in[i]) aliased = true;
    auto form = [&](float* target, int32_t j) {
        SimdKernels::VectorF32_20(target, in[j], in[j], n, own);
        for (int32_t i = 0; i < channels; ++i)
            if (i != j) SimdKernels::VectorF32_21(target, in[i], in[i], n, other);
    };
    if (!aliased) {
        for (int32_t j = 0; j < channels; ++j) form(out[j], j);
    } else {
        const int64_t total = static_cast<int64_t>(n) * channels;
        float stackScratch[kChunk];
        KPooledBuffer* pooled = nullptr;
        float* scratch = stackScratch;
        if (total > kChunk) {
            pooled = AllocatePooledBuffer(static_cast<int32_t>(total * static_cast<int64_t>(sizeof(float))));
            scratch = static_cast<float*>(pooled->data);
        }
        for (int32_t j = 0; j < channels; ++j) form(scratch + static_cast<int64_t>(j) * n, j);
        for (int32_t j = 0; j < channels; ++j) KVec::Copy(scratch + static_cast<int64_t>(j) * n, out[j], n);
        ReleasePooledBuffer(pooled);
    }
    for (int32_t j = 0; j < channels; ++j) Process(*states[j], out[j], n);
}

double KLevelDetector::AttackShapeAt(double distance) const { return attackEvaluator_.ValueAt(distance); }
double KLevelDetector::ReleaseShapeAt(double distance) const { return releaseEvaluator_.ValueAt(distance); }

void KLevelDetector::ResetShapes() {
    shapesPending_ = false;
    for (KEnvelope* shape : {&attackShape_, &releaseShape_}) {
        shape->FreePoints();
        shape->AdvanceChangeCounter();
        shape->minY = 0.0;
        shape->maxY = 4.0;
        shape->SetLine(1.0, 1.0);
    }
}

void KLevelDetector::SetLock(KLock* lock) {
    lock_ = lock;
    attackShape_.SetLock(lock);
    releaseShape_.SetLock(lock);
}

bool KLevelDetector::IsSettled(int32_t channels, KDetectorChannelState* const* states) {
    for (int32_t j = 0; j < channels; ++j) {
        KDetectorChannelState& s = *states[j];
        if (s.level < s.lowestLevel - 1e-8) {
            s.lowestLevel = s.level;
            if (s.level >= 1e-5) return false;
        }
    }
    return true;
}
