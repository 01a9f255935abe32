// KVandrel's set-up for channels and rate, its block processing and the
// module answers that depend on them (latency, tail, reset, sleep test).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/math/KDecibels.h"
#include "dsp/envelopes/KCurve.h"
#include "dsp/simd/vector/VectorF32InPlace.h"
#include "modules/dynamics/KVandrel.h"
#include "modules/dynamics/VandrelBlockScratch.h"
#include "modules/dynamics/VandrelCombine.h"
#include "platform/vector/KVec.h"
#include "plugin/buffers/KBlockBuffers.h"

namespace {

constexpr double kButterworthQ = 0.7071067811865476;
constexpr double kDcBlockerHz = 10.0;

}  // namespace

void KVandrel::SetupProcessing() {
    ResetState();
    // The channels, the rate and the sizes change here: no kept plan.
    planStamp_.Forget();
    const int32_t n = std::max(0, GetProcessedChannelCount());
    const double fs = GetProcessingRate();
    const size_t count = static_cast<size_t>(n);

    if (n != setupChannels_ || !stageStates_) {
        stageStates_ = std::make_unique<KFollowerChannelState[]>(count == 0 ? 1 : count);
        stagePointers_.assign(count, nullptr);
        for (size_t c = 0; c < count; ++c) stagePointers_[c] = &stageStates_[c];
        lookAheadLines_.clear();
        lookAheadLines_.resize(count);
        lookAheadLines_.shrink_to_fit();
        keyFilters_.clear();
        keyFilters_.resize(count);
        keyFilters_.shrink_to_fit();
    }
    // The look-ahead lines are emptied; UpdateParameters gives them their length.
    for (KDelayLine& line : lookAheadLines_) line.Free();
    for (size_t c = 0; c < count; ++c) KLevelDetector::ResetChannel(stageStates_[c]);
    compressorSideChain_.SetupPrefilters(fs);
    for (KSideChainFilter::ChannelState& k : keyFilters_) compressorSideChain_.ResetChannel(k);

    // What the editor changes while audio runs (detectors with their custom
    // shapes, the curves, the analyzer, the band EQ) takes the lock that
    // processing holds, so the block sees either the old or the new state.
    KLock* main = &ProcessingLock();
    stage_.SetLock(main);
    displayCurve_.SetLock(main);

    for (int32_t u = 0; u < kUnits; ++u) {
        KVandrelFollowerState& f = followerStates_[static_cast<size_t>(u)];
        f.Resize(n);
        for (int32_t c = 0; c < n; ++c) KLevelDetector::ResetChannel(f.detectors[static_cast<size_t>(c)]);
        followerDetectors_[static_cast<size_t>(u)].SetLock(main);
        // Nothing here reads the detectors' block maxima.
        followerDetectors_[static_cast<size_t>(u)].KeepBlockMaximum(false);
        KSideChainFilter& filter = followerSideChains_[static_cast<size_t>(u)];
        filter.SetupPrefilters(fs);
        for (KSideChainFilter::ChannelState& s : f.filters) filter.ResetChannel(s);
        for (KEnvelope* curve :
             {&transformations_[static_cast<size_t>(u)], &transformationsIn_[static_cast<size_t>(u)]}) {
            curve->SetLock(main);
            curve->RefreshParameterCopy();
        }
        // Prepared here so the first block finds the curves built.
        transformations_[static_cast<size_t>(u)].Evaluate(f.transformation, false, true);
        transformationsIn_[static_cast<size_t>(u)].Evaluate(f.inputTransformation, false, true);
    }

    bandEq_.SetOwnerLock(main);
    bandEq_.SetupChannels(n, fs);

    analyzer_.SetOwnerLock(main);
    analyzer_.SetSampleRate(fs);

    dcBlocker_.Design(5, 0.0, kDcBlockerHz, fs, kButterworthQ);
    for (int32_t s = 0; s < 2; ++s) {
        shaperStates_[static_cast<size_t>(s)].assign(count, KShapeState{});
        auto& states = dcStates_[static_cast<size_t>(s)];
        states.assign(count, std::array<double, kBiquadStateSize>{});
        dcPointers_[static_cast<size_t>(s)].assign(count, nullptr);
        for (size_t c = 0; c < count; ++c) dcPointers_[static_cast<size_t>(s)][c] = states[c].data();
    }
    sideChain_.assign(count, nullptr);
    levelSignals_.assign(count, nullptr);
    gainSignals_.assign(count, nullptr);
    signalTablesChannels_ = -1;
    // The stage writes its level and gain per channel for the meters and the
    // published signals; the buffers grow here to the block size, so blocks
    // up to it never allocate (a larger one grows them once).
    const int32_t block = std::max(GetProcessingBlockSize(), 1);
    // The two scratch sets of a block up to the block size (at most a
    // stack block's frames) live here, pointed at once, so such a block sets
    // no pointers; a larger block takes scratch of its own.
    setA_.assign(count, nullptr);
    setB_.assign(count, nullptr);
    scratchFrames_ = (std::min(block, vandrel::BlockScratch::kStackFloats / 2) + 7) / 8 * 8;
    // Grown only, never cleared: every step writes its scratch before it
    // reads it.
    const size_t floats = 2 * count * static_cast<size_t>(scratchFrames_) + 8;
    if (floats > scratchCapacity_) {
        scratch_ = std::make_unique_for_overwrite<float[]>(floats);
        scratchCapacity_ = floats;
    }
    PointScratchSets();
    for (size_t c = 0; c < count; ++c) {
        GrowChannelBuffer(stageStates_[c].levelMeter, block);
        GrowChannelBuffer(stageStates_[c].gainMeter, block);
    }
    // The history takes the display lock, which the audio side only tries.
    meterDisplay_.SetLock(&DisplayLock());
    meterDisplay_.SetChannels(n, fs);
    meterDisplay_.Reset();
    setupChannels_ = n;
}

void KVandrel::PointScratchSets() {
    // Channel buffers start on 32-byte boundaries: the stride is a multiple
    // of 8 floats from an aligned base.
    const uintptr_t at = reinterpret_cast<uintptr_t>(scratch_.get());
    float* base = scratch_.get() + ((32 - at % 32) % 32) / sizeof(float);
    const size_t stride = static_cast<size_t>(scratchFrames_);
    const size_t count = setA_.size();
    for (size_t c = 0; c < count; ++c) {
        setA_[c] = base + c * stride;
        setB_[c] = base + (count + c) * stride;
    }
    PointPairKey();
}

void KVandrel::PointPairKey() {
    const float* first = setA_.empty() ? nullptr : setA_[0];
    pairKey_ = {first, first};
}

void KVandrel::ListEnabledFollowers() {
    enabledUnitCount_ = 0;
    for (int32_t u = 0; u < kUnits; ++u)
        if (followerEnabled_[static_cast<size_t>(u)] != 0)
            enabledUnits_[static_cast<size_t>(enabledUnitCount_++)] = static_cast<uint8_t>(u);
}

bool KVandrel::IsReady() {
    for (int32_t k = 0; k < enabledUnitCount_; ++k) {
        KVandrelFollowerState& f = followerStates_[enabledUnits_[static_cast<size_t>(k)]];
        if (!KLevelDetector::IsSettled(f.channels, f.detectorPointers.data())) return false;
    }
    return true;
}

int32_t KVandrel::GetLatency() { return lookAheadSamples_; }

int32_t KVandrel::GetTailSize() { return 1024 * (bandEq_.StageCount() + 1); }

void KVandrel::Reset() {
    // Everything the signal leaves behind, so that the next block sounds as
    // it would in a fresh engine: the stage, the followers, the filters, the
    // delays, the saturators and the band EQ's channel dynamics. Storage is
    // kept, so this makes no heap call.
    for (int32_t c = 0; c < setupChannels_; ++c) {
        KFollowerChannelState& s = stageStates_[static_cast<size_t>(c)];
        KLevelDetector::ResetChannel(s);
        stage_.InitChannel(s);
    }
    for (KDelayLine& line : lookAheadLines_)
        if (line.samples.data != nullptr) KVec::Zero(line.samples.data, line.samples.size);
    for (KSideChainFilter::ChannelState& k : keyFilters_) compressorSideChain_.ResetChannel(k);
    for (int32_t u = 0; u < kUnits; ++u) {
        KVandrelFollowerState& f = followerStates_[static_cast<size_t>(u)];
        for (int32_t c = 0; c < f.channels; ++c) KLevelDetector::ResetChannel(f.detectors[static_cast<size_t>(c)]);
        for (KSideChainFilter::ChannelState& s : f.filters) followerSideChains_[static_cast<size_t>(u)].ResetChannel(s);
        for (KDelayLine& line : f.delays)
            if (line.samples.data != nullptr) KVec::Zero(line.samples.data, line.samples.size);
    }
    for (std::vector<KShapeState>& states : shaperStates_) std::fill(states.begin(), states.end(), KShapeState{});
    for (auto& states : dcStates_) std::fill(states.begin(), states.end(), std::array<double, kBiquadStateSize>{});
    // The dynamic bands' running gains are gone with their states; the next
    // block designs the cascade again from the static gains.
    bandEq_.Processor().ResetChannelDynamics();
    bandEq_.Processor().MarkSettingsChanged();
}

void KVandrel::RunEq(float* const* working, float* const* sideChain, int32_t n, int32_t channels) {
    bandEq_.UpdateIfChanged();
    // Without a side-chain bus the dynamic bands that listen to it hear the
    // working signal.
    const bool keyed = channels > 0 && sideChain[0] != nullptr;
    // The EQ's owner lock is this engine's main lock (set-up hands it over),
    // which a block the frame runs holds already: the EQ's own try would
    // only count it once more. Asked of the lock itself, so that a block
    // run without it (another thread holding it) still finds it busy, and
    // only while the EQ's lock is that one.
    const bool held = ProcessingLockHeldHere() && bandEq_.Processor().OwnerLock() == &ProcessingLock();
    bandEq_.Process(working, keyed ? sideChain : nullptr, n, channels, held);
}

bool KVandrel::PairApart(const float* const* input, const float* const* output) {
    return output[0] != output[1] && output[0] != input[1] && output[1] != input[0];
}

bool KVandrel::FollowersShareChannels(int32_t channels, bool keyNeutral) const {
    // Fully linked followers give every channel the same control signal, so
    // the steps after their detectors and the compressor stage's curve run
    // once. Only where that is exact: stereo (the stage's mean of two equal
    // channels is the channel itself), no follower delay (per-channel delay
    // memories may differ after the link moved) and no stage key filter
    // (per-channel filter memories).
    // The decision is the plan's, the switch with it (the channel count is
    // the plan's too, and so is the key filter's neutrality the caller
    // hands).
    return channelSharing_ && channels == 2 && keyNeutral && FollowersLinked();
}

bool KVandrel::FollowersLinked() const {
    for (int32_t k = 0; k < enabledUnitCount_; ++k) {
        const size_t unit = enabledUnits_[static_cast<size_t>(k)];
        if (followerDelayed_[unit] != 0) return false;
        if (std::fabs(followers_[unit].linkChannels.GetProcessingValue() - 1.0) >= 1e-10) return false;
    }
    return true;
}

void KVandrel::RunFollower(int32_t u, bool first, const float* const* signal, float* const* sideChain, float* const* a,
                           float* const* b, int32_t n, int32_t channels, bool shared) {
    const size_t unit = static_cast<size_t>(u);
    KVandrelFollowerState& f = followerStates_[unit];
    FollowerPlan& plan = followerPlans_[unit];
    if (!planHolds_) {
        const KVandrelFollowerParameters& p = followers_[unit];
        plan.fromSideChain = p.sideChain.Get();
        plan.invert = p.invert.Get();
        plan.operation = p.operation.Value().Get();
        plan.depth = static_cast<float>(p.depth.GetProcessingValue());
        plan.link = p.linkChannels.GetProcessingValue();
        // The side chain takes the input gain's current value, not its ramp;
        // the drive alone is the float it was made from (made only by an
        // update, which forgets the plan).
        plan.drive = plan.fromSideChain
                         ? static_cast<float>(sideChainGain_(general_.gainIn.GetProcessingValue() * kNeperPerDecibel) *
                                              detectorDrive_)
                         : detectorDrive_;
        plan.unitDrive = plan.drive == 1.0f;
        plan.inputCurve = IsTransformationEnabled(u, true);
        plan.outputCurve = IsTransformationEnabled(u, false);
        plan.delayed = followerDelayed_[unit] != 0;
        plan.after = plan.outputCurve || plan.invert || plan.delayed;
        // The detector reads the source itself when the drive and the work
        // buffer would change nothing (a factor of 1 copies exactly).
        plan.neutral = sideChainNeutral_[unit];
        plan.direct = plan.unitDrive && plan.neutral && !plan.inputCurve;
        plan.detector = &followerDetectors_[unit];
        plan.detectorStates = f.detectorPointers.data();
        plan.filter = &followerSideChains_[unit];
        plan.filterStates = f.filters.data();
    }
    const bool fromSideChain = plan.fromSideChain;
    const float k = plan.drive;
    const bool neutral = plan.neutral;
    const bool inputCurve = plan.inputCurve;
    const float* const* source = fromSideChain ? sideChain : signal;
    // The signal has every channel; the side chain may lack some.
    bool present = true;
    if (fromSideChain)
        for (int32_t c = 0; c < channels; ++c) present = present && source[c] != nullptr;
    const float* const* detectorInput = b;
    if (present && plan.direct) {
        detectorInput = source;
    } else {
        // At a drive of 1 the filter reads the source itself (a factor of 1
        // would copy it exactly).
        const bool filterFromSource = present && plan.unitDrive && !neutral;
        for (int32_t c = 0; c < channels && !filterFromSource; ++c) {
            if (source[c] == nullptr)
                KVec::Zero(b[c], n);
            else
                SimdKernels::Scale(b[c], source[c], n, k);
        }
        if (!neutral) plan.filter->ProcessChannels(plan.filterStates, filterFromSource ? source : b, b, channels, n, 1);
        if (inputCurve) {
            transformationsIn_[unit].Evaluate(f.inputTransformation);
            for (int32_t c = 0; c < channels; ++c) {
                vandrel::AbsoluteInPlace(b[c], n);
                KCurve::Evaluate(f.inputTransformation, b[c], b[c], n);
            }
        }
    }
    float* const* target = first ? a : b;
    // Shared: every channel of the target is the first; only it goes on.
    plan.detector->ProcessLinked(detectorInput, target, n, channels, plan.detectorStates, plan.link, shared);
    const int32_t rows = shared ? 1 : channels;
    // Most followers take none of the steps after the detector: one test.
    if (plan.after) {
        if (plan.outputCurve) {
            transformations_[unit].Evaluate(f.transformation);
            for (int32_t c = 0; c < rows; ++c) KCurve::Evaluate(f.transformation, target[c], target[c], n);
        }
        if (plan.invert)
            for (int32_t c = 0; c < rows; ++c) vandrel::InvertControl(target[c], n);
        // A line without a delay passes the block as it is (the shared case has none).
        if (plan.delayed)
            for (int32_t c = 0; c < channels; ++c) {
                KDelayLine& line = f.delays[static_cast<size_t>(c)];
                if (line.requested > 0) line.ProcessInPlace(target[c], n);
            }
    }
    if (!first)
        for (int32_t c = 0; c < rows; ++c) vandrel::CombineFollower(plan.operation, a[c], b[c], n, plan.depth);
}

// Flattened: the block's steps (followers, saturators, meters) run in the one
// frame of the block instead of setting up one each. The scratch of a block
// above the set-up size lives in a frame of its own: the usual block's frame
// then holds no aligned stack scratch to realign it for.
[[gnu::flatten]] void KVandrel::ProcessBasicPlugin(float** inputs, float** outputs, int32_t n) {
    if (n > scratchFrames_) [[unlikely]]
        return ProcessLargeBlock(inputs, outputs, n);
    ProcessBlock(inputs, outputs, n);
}

[[gnu::noinline, gnu::flatten]] void KVandrel::ProcessLargeBlock(float** inputs, float** outputs, int32_t n) {
    const int32_t channels = std::min(GetProcessedChannelCount(), setupChannels_);
    if (channels <= 0 || outputs == nullptr) return;
    vandrel::BlockScratch ownScratch(n, channels, setA_.data(), setB_.data());
    PointPairKey();
    ProcessBlock(inputs, outputs, n);
    PointScratchSets();
}

inline void KVandrel::ProcessBlock(float** inputs, float** outputs, int32_t n) {
    const int32_t channels = std::min(GetProcessedChannelCount(), setupChannels_);
    if (n <= 0 || channels <= 0 || outputs == nullptr) [[unlikely]]
        return;
    float* const* working = outputs;
    // Before any parameter is read: with the stamp where the last block
    // began, nothing this block reads of the parameters moved since, so that
    // block's decisions hold. Otherwise every decision is asked again and
    // kept for the next block.
    planHolds_ = planStamp_.Begin(*this, channels, blockPlans_);
    if (!planHolds_) {
        gainInAtUnity_ = postSatAtUnity_ = finalAtUnity_ = inputPasses_ = false;
        for (SaturatorPlan& plan : saturatorPlans_) plan.kind = SaturatorPlan::kAsked;
        keyNeutral_ = compressorSideChain_.IsNeutral();
        const bool eqOnNow = eqGroup_.IsOpen(), eqPreNow = eqPre_.Get();
        eqBeforePlan_ = eqOnNow && eqPreNow;
        eqAfterPlan_ = eqOnNow && !eqPreNow;
        grOffsetKept_ = false;
        for (int32_t u = 0; u < kUnits; ++u)
            sideChainNeutral_[static_cast<size_t>(u)] = followerSideChains_[static_cast<size_t>(u)].IsNeutral();
        followersShare_ = FollowersShareChannels(channels, keyNeutral_);
    }

    // 1. Input gain, ramped when it moved; from here on the outputs are the
    // signal. A gain that leaves the input exactly as it is would only copy
    // it: when the input saturator comes first it reads the input itself
    // (and passes on what it does not shape).
    const bool eqBefore = eqBeforePlan_;
    const float* const* saturatorInput = working;
    if (inputs != nullptr) {
        if (planHolds_ && inputPasses_) {
            saturatorInput = inputs;
        } else {
            double start = 1.0, step = 0.0;
            // Resting at unity, the answer is known: a start of 1, no step.
            bool unchanged = planHolds_ && gainInAtUnity_;
            if (!unchanged) {
                unchanged = gainInUnity_.AtUnity(general_.gainIn, gainInRest_, 1.0);
                gainInAtUnity_ = unchanged;
            }
            if (!unchanged) {
                gainInRest_.GetRamp(general_.gainIn, n, start, step, 1.0);
                unchanged = static_cast<float>(start) == 1.0f && static_cast<float>(step) == 0.0f;
            }
            if (unchanged && !eqBefore) {
                saturatorInput = inputs;
            } else {
                for (int32_t c = 0; c < channels; ++c)
                    KBlockBuffers::MultiplyByRamp(inputs[c], outputs[c], n, start, step, false);
            }
            inputPasses_ = gainInAtUnity_ && !eqBefore;
        }
    } else {
        KBlockBuffers::ZeroChannelBuffers(channels, outputs, n);
    }
    // 2. The side chain's channels are the input table's own entries from the
    // stride on; without a side-chain bus they are the set-up's table of
    // null channels, which nothing writes. No table is filled per block.
    const bool hasSideChain = inputs != nullptr && GetInputBusCount() >= 2;
    float* const* const sideChain = hasSideChain ? inputs + GetChannelStride() : sideChain_.data();
    // The analyzer sees the raw input and side chain here, the output at the
    // end. Whether it runs is asked once a block (an analyzer started within
    // the block begins with the next one); each feed asks again.
    const bool analysed = analyzer_.IsFeeding();
    if (analysed) [[unlikely]] {
        analyzer_.FeedSignal(0, inputs, n, channels);
        if (hasSideChain) analyzer_.FeedSignal(2, sideChain, n, channels);
    }

    // 3. Input meters: the raw input and the side chain, before any gain.
    // Whether any meter is connected is asked once a block; each feed is
    // checked again under the display lock. Meters and the look-ahead below
    // are laid out off the usual block's road: it then keeps more of its
    // values in registers.
    const bool metered = meters_.HasConnection();
    if (inputs != nullptr && metered) [[unlikely]] {
        const KVandrelMeters::Block blocks[] = {{KVandrelMeter::Input, inputs},
                                                {KVandrelMeter::SideChain, hasSideChain ? sideChain : nullptr}};
        meters_.Feed(blocks, 2, n, channels);
    }

    float** a = setA_.data();
    float** b = setB_.data();

    if (eqBefore) RunEq(working, sideChain, n, channels);
    // An input saturator that would only copy the input leaves the signal
    // where it is until the stage's multiply writes it to the outputs,
    // unless the look-ahead delays it in place first. Only where the copy
    // and the multiply alike read every input before anything writes it (an
    // output that is another channel's input would be overwritten early).
    // A resting input saturator of a plan that holds shapes the signal: it
    // keeps nothing, and its buffers are not compared.
    // The block's channels are within the set-up's: every one is shaped.
    bool folded = false;
    if (planHolds_ && inputKept_) {
        // The plan found the saturator off on a pair without look-ahead:
        // only the buffers are asked.
        folded = saturatorInput != working && PairApart(saturatorInput, working);
        if (!folded) RunSaturator(0, saturatorInput, working, n, channels, channels);
    } else {
        const bool inputShaped = planHolds_ && saturatorPlans_[0].kind == SaturatorPlan::kResting;
        const bool mayKeepInput = saturatorInput != working && !inputShaped && lookAheadSamples_ == 0 &&
                                  channels == 2 && PairApart(saturatorInput, working);
        folded = RunSaturator(0, saturatorInput, working, n, channels, channels, mayKeepInput);
        if (!planHolds_)
            inputKept_ = saturatorPlans_[0].kind == SaturatorPlan::kOff && lookAheadSamples_ == 0 && channels == 2;
    }
    const float* const* signal = folded ? saturatorInput : working;

    const bool keyNeutral = keyNeutral_;
    const bool shared = followersShare_;
    // The first follower writes the control signal, each further one is
    // combined into it: the first's step is its own, without the combine.
    if (enabledUnitCount_ > 0) {
        RunFollower(enabledUnits_[0], true, signal, sideChain, a, b, n, channels, shared);
        for (int32_t k = 1; k < enabledUnitCount_; ++k)
            RunFollower(enabledUnits_[static_cast<size_t>(k)], false, signal, sideChain, a, b, n, channels, shared);
    } else {
        for (int32_t c = 0; c < (shared ? 1 : channels); ++c) KVec::Zero(a[c], n);
    }

    // The compressor stage: the control signal (through the stage's own
    // side-chain filter while it has a stage on) is the level; the audio goes
    // through the look-ahead delay before the gain meets it.
    if (!keyNeutral) compressorSideChain_.ProcessChannels(keyFilters_.data(), a, a, channels, n, 1);
    if (lookAheadSamples_ > 0) [[unlikely]]
        for (int32_t c = 0; c < channels; ++c) lookAheadLines_[static_cast<size_t>(c)].ProcessInPlace(working[c], n);
    // The stage writes its level and gain for the meters and the published
    // signals only while something takes them.
    const bool signals = meters_.WantsStageSignals();
    const bool levels = signals && meters_.WantsStageLevels();
    stage_.SetLevelMeter(levels);
    stage_.SetGainMeter(signals);
    // One call for both roads: with the signal in the outputs it copies
    // nothing.
    if (shared) {
        stage_.ProcessLinkedPairFrom(pairKey_.data(), signal, working, n, stagePointers_.data());
    } else {
        stage_.ProcessLinkedFrom(a, signal, working, n, channels, stagePointers_.data(), 0.0);
    }

    if (eqAfterPlan_) RunEq(working, sideChain, n, channels);
    RunSaturator(1, working, working, n, channels, channels);
    UpdateOutputCeiling();

    // Post-sat gain scaled in decibels by the dry/wet, then the final gain.
    // A gain resting at unity leaves the samples as they are: no call.
    if (!(planHolds_ && postSatAtUnity_)) {
        postSatAtUnity_ = postSatUnity_.AtUnity(general_.postSatGain, postSatRest_, 1.0);
        if (!postSatAtUnity_)
            KBlockBuffers::MultiplyByParameter(general_.postSatGain, postSatRest_, channels, working, n, 1.0, dryWet_);
    }
    if (!(planHolds_ && finalAtUnity_)) {
        finalAtUnity_ = finalUnity_.AtUnity(general_.finalGain, finalRest_, 1.0);
        if (!finalAtUnity_)
            KBlockBuffers::MultiplyByParameter(general_.finalGain, finalRest_, channels, working, n, 1.0);
    }

    FeedMetersAndSignals(working, n, channels, metered, signals, levels);
    if (analysed) [[unlikely]]
        analyzer_.FeedSignal(1, working, n, channels);
    planHolds_ = false;
}

void KVandrel::FeedMetersAndSignals(float* const* working, int32_t n, int32_t channels, bool metered, bool signals,
                                    bool levels) {
    if (metered) {
        const KVandrelMeters::Block output{KVandrelMeter::Output, working};
        meters_.Feed(&output, 1, n, channels);
    }
    if (!signals) return;
    const int32_t written = std::max(std::min(stage_.MeterChannels(), channels), 1);
    // Channel c shows what state c % written wrote (a linked stage writes
    // one state for all), walked round by pointer.
    const KFollowerChannelState* const first = stageStates_.get();
    const float* const level = first->levelMeter.Data();
    const float* const gain = first->gainMeter.Data();
    const bool kept = written == 1 && channels == signalTablesChannels_ && level == signalTablesLevel_ &&
                      gain == signalTablesGain_ && blockPlans_;
    if (!kept) {
        const KFollowerChannelState* const end = first + written;
        const KFollowerChannelState* s = first;
        for (int32_t c = 0; c < channels; ++c) {
            levelSignals_[static_cast<size_t>(c)] = s->levelMeter.Data();
            gainSignals_[static_cast<size_t>(c)] = s->gainMeter.Data();
            if (++s == end) s = first;
        }
        signalTablesChannels_ = written == 1 ? channels : -1;
        signalTablesLevel_ = level;
        signalTablesGain_ = gain;
    }
    // The level table points at the stage's level meters even in a block
    // that did not write them (the pointers are all the table keeps); only
    // a block that wrote them publishes them.
    if (levels) meters_.PublishLevels(levelSignals_.data(), n, channels, stage_.TakeLevelPeak());
    // The offset moves what the meters and the published gain show, never
    // the audio; each state's buffer once.
    if (!(planHolds_ && grOffsetKept_)) {
        const double offset = general_.grOffset.GetProcessingValue();
        if (!(offset == grOffsetValue_)) {
            grOffsetValue_ = offset;
            grOffsetFactor_ = static_cast<float>(std::exp(offset * kNeperPerDecibel));
            grOffsetMoves_ = std::fabs(grOffsetFactor_ - 1.0f) >= 1e-10f;
        }
        grOffsetKept_ = true;
    }
    const float g0 = grOffsetFactor_;
    if (grOffsetMoves_)
        for (int32_t c = 0; c < written; ++c) {
            KFollowerChannelState& s = stageStates_[static_cast<size_t>(c)];
            if (s.gainMeter.Count() >= n) SimdKernels::ScaleKeepingRules(s.gainMeter.Data(), s.gainMeter.Data(), n, g0);
        }
    if (metered) {
        const KVandrelMeters::Block gain{KVandrelMeter::GainReduction, gainSignals_.data()};
        meters_.Feed(&gain, 1, n, channels);
    }
    meters_.PublishGains(gainSignals_.data(), n, channels);
}
