// KVandrel's set-up for channels and rate, its block processing and the
// module answers that depend on them (latency, tail, reset, sleep test).
#include <algorithm>
#include <cmath>

#include "dsp/envelopes/KCurve.h"
#include "modules/dynamics/KVandrel.h"
#include "modules/dynamics/VandrelBlockScratch.h"
#include "modules/dynamics/VandrelCombine.h"
#include "platform/vector/KVec.h"
#include "plugin/buffers/KBlockBuffers.h"

namespace {

constexpr double kDbToLn = 0.11512925464970228;  // ln 10 / 20
constexpr double kButterworthQ = 0.7071067811865476;
constexpr double kDcBlockerHz = 10.0;

}  // namespace

void KVandrel::SetupProcessing() {
    ResetState();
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

    for (int32_t u = 0; u < kUnits; ++u) {
        KVandrelFollowerState& f = followerStates_[static_cast<size_t>(u)];
        f.Resize(n);
        for (int32_t c = 0; c < n; ++c) KLevelDetector::ResetChannel(f.detectors[static_cast<size_t>(c)]);
        KSideChainFilter& filter = followerSideChains_[static_cast<size_t>(u)];
        filter.SetupPrefilters(fs);
        for (KSideChainFilter::ChannelState& s : f.filters) filter.ResetChannel(s);
        // Prepared here so the first block finds the curves built.
        transformations_[static_cast<size_t>(u)].Evaluate(f.transformation, false, true);
        transformationsIn_[static_cast<size_t>(u)].Evaluate(f.inputTransformation, false, true);
    }

    bandEq_.SetupChannels(n, fs);

    dcBlocker_.Design(5, 0.0, kDcBlockerHz, fs, kButterworthQ);
    for (int32_t s = 0; s < 2; ++s) {
        shaperStates_[static_cast<size_t>(s)].assign(count, KShapeState{});
        dcStates_[static_cast<size_t>(s)].assign(count, std::array<double, kBiquadStateSize>{});
    }
    setA_.assign(count, nullptr);
    setB_.assign(count, nullptr);
    sideChain_.assign(count, nullptr);
    setupChannels_ = n;
}

bool KVandrel::IsReady() {
    for (int32_t u = 0; u < kUnits; ++u) {
        if (followerEnabled_[static_cast<size_t>(u)] == 0) continue;
        KVandrelFollowerState& f = followerStates_[static_cast<size_t>(u)];
        if (!KLevelDetector::IsSettled(f.channels, f.detectorPointers.data())) return false;
    }
    return true;
}

int32_t KVandrel::GetLatency() { return lookAheadSamples_; }

int32_t KVandrel::GetTailSize() { return 1024 * (bandEq_.StageCount() + 1); }

void KVandrel::Reset() {
    for (int32_t c = 0; c < setupChannels_; ++c) {
        KFollowerChannelState& s = stageStates_[static_cast<size_t>(c)];
        KLevelDetector::ResetChannel(s);
        stage_.InitChannel(s);
    }
    for (KDelayLine& line : lookAheadLines_)
        if (line.samples.data != nullptr) KVec::Zero(line.samples.data, line.samples.size);
    for (KSideChainFilter::ChannelState& k : keyFilters_) compressorSideChain_.SilenceActiveStages(k);
}

void KVandrel::RunEq(float* const* working, float* const* sideChain, int32_t n, int32_t channels) {
    (void)sideChain;
    bandEq_.UpdateIfChanged();
    bandEq_.Process(working, n, channels);
}

void KVandrel::RunFollower(int32_t u, bool first, float* const* working, float* const* sideChain, float* const* a,
                           float* const* b, int32_t n, int32_t channels, double sideChainGain) {
    const size_t unit = static_cast<size_t>(u);
    KVandrelFollowerParameters& p = followers_[unit];
    KVandrelFollowerState& f = followerStates_[unit];
    const bool fromSideChain = p.sideChain.Get();
    const float k = static_cast<float>((fromSideChain ? sideChainGain : 1.0) * detectorDrive_);
    for (int32_t c = 0; c < channels; ++c) {
        const float* source = fromSideChain ? sideChain[c] : working[c];
        if (source == nullptr)
            KVec::Zero(b[c], n);
        else
            KVec::MulC(source, k, b[c], n);
    }
    KSideChainFilter& filter = followerSideChains_[unit];
    if (!filter.IsNeutral())
        for (int32_t c = 0; c < channels; ++c) filter.Process(f.filters[static_cast<size_t>(c)], b[c], b[c], n, 1);
    if (IsTransformationEnabled(u, true)) {
        transformationsIn_[unit].Evaluate(f.inputTransformation);
        for (int32_t c = 0; c < channels; ++c) {
            vandrel::AbsoluteInPlace(b[c], n);
            KCurve::Evaluate(f.inputTransformation, b[c], b[c], n);
        }
    }
    float* const* target = first ? a : b;
    followerDetectors_[unit].ProcessLinked(b, target, n, channels, f.detectorPointers.data(),
                                           p.linkChannels.GetProcessingValue());
    if (IsTransformationEnabled(u, false)) {
        transformations_[unit].Evaluate(f.transformation);
        for (int32_t c = 0; c < channels; ++c) KCurve::Evaluate(f.transformation, target[c], target[c], n);
    }
    if (p.invert.Get())
        for (int32_t c = 0; c < channels; ++c) vandrel::InvertControl(target[c], n);
    for (int32_t c = 0; c < channels; ++c) f.delays[static_cast<size_t>(c)].ProcessInPlace(target[c], n);
    if (!first) {
        const int32_t operation = p.operation.Value().Get();
        const float depth = static_cast<float>(p.depth.GetProcessingValue());
        for (int32_t c = 0; c < channels; ++c) vandrel::CombineFollower(operation, a[c], b[c], n, depth);
    }
}

void KVandrel::ProcessBasicPlugin(float** inputs, float** outputs, int32_t n) {
    const int32_t channels = std::min(GetProcessedChannelCount(), setupChannels_);
    if (n <= 0 || channels <= 0 || outputs == nullptr) return;
    float* const* working = outputs;

    // 1. Input gain, ramped when it moved; from here on the outputs are the signal.
    if (inputs != nullptr) {
        KBlockBuffers::MultiplyByParameterInto(general_.gainIn, channels, inputs, outputs, n, 1.0, false);
    } else {
        KBlockBuffers::ZeroChannelBuffers(channels, outputs, n);
    }
    // 2. The side chain takes the input gain's current value, not its ramp.
    const double sideChainGain = std::exp(general_.gainIn.GetProcessingValue() * kDbToLn);
    const int32_t stride = GetChannelStride();
    const bool hasSideChain = inputs != nullptr && GetInputBusCount() >= 2;
    for (int32_t c = 0; c < channels; ++c)
        sideChain_[static_cast<size_t>(c)] = hasSideChain ? inputs[stride + c] : nullptr;

    float** a = setA_.data();
    float** b = setB_.data();
    vandrel::BlockScratch scratch(n, channels, a, b);

    const bool eqOn = eqGroup_.IsOpen();
    const bool eqPre = eqPre_.Get();
    if (eqOn && eqPre) RunEq(working, sideChain_.data(), n, channels);
    ProcessSaturator(0, working, n, channels);

    bool first = true;
    for (int32_t u = 0; u < kUnits; ++u) {
        if (followerEnabled_[static_cast<size_t>(u)] == 0) continue;
        RunFollower(u, first, working, sideChain_.data(), a, b, n, channels, sideChainGain);
        first = false;
    }
    if (first)
        for (int32_t c = 0; c < channels; ++c) KVec::Zero(a[c], n);

    // The compressor stage: the control signal (through the stage's own
    // side-chain filter while it has a stage on) is the level; the audio goes
    // through the look-ahead delay before the gain meets it.
    if (!compressorSideChain_.IsNeutral())
        for (int32_t c = 0; c < channels; ++c)
            compressorSideChain_.Process(keyFilters_[static_cast<size_t>(c)], a[c], a[c], n, 1);
    if (lookAheadSamples_ > 0)
        for (int32_t c = 0; c < channels; ++c) lookAheadLines_[static_cast<size_t>(c)].ProcessInPlace(working[c], n);
    stage_.ProcessLinked(a, working, n, channels, stagePointers_.data(), 0.0, false);

    if (eqOn && !eqPre) RunEq(working, sideChain_.data(), n, channels);
    ProcessSaturator(1, working, n, channels);
    UpdateOutputCeiling();

    // Post-sat gain scaled in decibels by the dry/wet, then the final gain.
    KBlockBuffers::MultiplyByParameter(general_.postSatGain, channels, working, n, 1.0, dryWet_);
    KBlockBuffers::MultiplyByParameter(general_.finalGain, channels, working, n, 1.0);
}
