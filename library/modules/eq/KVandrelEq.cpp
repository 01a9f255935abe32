#include "modules/eq/KVandrelEq.h"

#include <algorithm>
#include <cmath>

#include "dsp/eq/processing/KEqBlockProcessor.h"

KVandrelEq::KVandrelEq()
    : processor_(KEqVariant::Compressor),
      moduleParameters_(processor_),
      gains_{KParameterDoubleOf<KValueDouble>(0.0, -24.0, 24.0), KParameterDoubleOf<KValueDouble>(0.0, -24.0, 24.0)},
      amounts_{KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0), KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0),
               KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0), KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0)},
      offset_(0.0, -12.0, 12.0) {
    for (KShapeFunction& s : shapers_) s.Setup(0, 0.0, false, false);
}

KVandrelEq::~KVandrelEq() = default;

void KVandrelEq::Setup(KParameterOwner* owner) {
    owner_ = owner;
    bandParameters_.DefineParameters(processor_, kBands);
    for (KShapeFunction& s : shapers_) s.Setup(0, 0.0, false, false);
}

void KVandrelEq::DefineParameters(const KString& name) {
    name_ = name;
    moduleParameters_.DefineDryWet(owner_, KString());
    moduleParameters_.DefineShift(owner_, KString());
    moduleParameters_.DefineHighPass(owner_, KString());
    moduleParameters_.DefineLowPass(owner_, KString());
}

void KVandrelEq::SetupChannels(int32_t channels, double rate) {
    const int32_t n = channels < 0 ? 0 : channels;
    processor_.SetupChannels(n, rate);
    cascade_.Setup(processor_.BandCount(), n);
    states_.resize(static_cast<size_t>(n));
    statePointers_.assign(static_cast<size_t>(n), nullptr);
    for (int32_t c = 0; c < n; ++c) {
        KEqChannelState& s = states_[static_cast<size_t>(c)];
        s.Setup(cascade_.Capacity(), KEqCascade::kReservedBiquads);
        s.Reset();
        statePointers_[static_cast<size_t>(c)] = &s;
    }
    cascade_.runningGainsValid = 0;
    updatePending_ = true;
}

void KVandrelEq::Update() {
    updatePending_ = false;
    // Without channels there is nothing to rebuild for; the factors and
    // filters stay as they were.
    if (processor_.ChannelCount() <= 0) return;
    // The engine's dry/wet scales the EQ's own.
    const double own =
        moduleParameters_.DryWet().GetIdentifier().IsEmpty() ? 1.0 : moduleParameters_.DryWet().GetProcessingValue();
    processor_.depth = static_cast<float>(dryWetFactor_ * own);
    // 2^(s/12) as ln 2 / 12 times the semitones.
    const double s =
        moduleParameters_.Shift().GetIdentifier().IsEmpty() ? 0.0 : moduleParameters_.Shift().GetProcessingValue();
    processor_.frequencyScale = static_cast<float>(std::exp(s * 0.057762265046662105));
    cascade_.SetupPassFilters(processor_);
    cascade_.Rebuild(processor_);
}

void KVandrelEq::Process(float* const* buffers, int32_t count, int32_t channels) {
    const int32_t c = std::min(channels, static_cast<int32_t>(statePointers_.size()));
    if (c <= 0 || count <= 0) return;
    KEqBlockProcessor::Process(cascade_, statePointers_.data(), buffers, buffers, count, c);
}

int32_t KVandrelEq::StageCount() const {
    return cascade_.Count() + (cascade_.highPassOn ? cascade_.highPassCount : 0) +
           (cascade_.lowPassOn ? cascade_.lowPassCount : 0);
}
