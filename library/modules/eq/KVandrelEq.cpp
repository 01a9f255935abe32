#include "modules/eq/KVandrelEq.h"

#include <algorithm>
#include <cmath>

#include "dsp/eq/processing/KEqCompressorProcessing.h"
#include "plugin/base/KAudioPlugin.h"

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

void KVandrelEq::Setup(KAudioPlugin& module) {
    owner_ = &module;
    bandParameters_.DefineParameters(processor_, kBands);
    module.AutomationList().Append(bandParameters_);
    for (KShapeFunction& s : shapers_) s.Setup(0, 0.0, false, false);
}

void KVandrelEq::DefineParameters(const KString& name) {
    name_ = name;
    // The name is the keys' suffix too ("DepthEq"): without it the EQ's
    // Dry/Wet would share the engine's own key "Depth".
    moduleParameters_.DefineDryWet(owner_, name);
    moduleParameters_.DefineShift(owner_, name);
    moduleParameters_.DefineHighPass(owner_, name);
    moduleParameters_.DefineLowPass(owner_, name);
}

void KVandrelEq::SetupChannels(int32_t channels, double rate) {
    processor_.SetupChannels(channels < 0 ? 0 : channels, rate);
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
    processor_.MarkSettingsChanged();
    ++updateCount_;
}

namespace {

// In line in the block, which asks it every time.
[[gnu::always_inline]] inline int32_t CountStages(KEqShapeProcessor& processor) {
    KEqCompressorProcessing* p = processor.CompressorProcessing();
    if (p == nullptr) return 0;
    const KEqCascade& c = p->Cascade();
    // A pass filter fading out still runs.
    const bool high = c.highPassOn || c.highPassWeight > 0.0f;
    const bool low = c.lowPassOn || c.lowPassWeight > 0.0f;
    return c.Count() + (high ? c.highPassCount : 0) + (low ? c.lowPassCount : 0);
}

}  // namespace

void KVandrelEq::Process(float* const* buffers, const float* const* sideChain, int32_t count, int32_t channels,
                         bool ownerLockHeld) {
    if (count <= 0 || channels <= 0) return;
    if (!processor_.IsSettingsChanged() && CountStages(processor_) == 0) return;
    processor_.ProcessBlock(buffers, sideChain, buffers, count, channels, ownerLockHeld);
}

int32_t KVandrelEq::StageCount() { return CountStages(processor_); }

void KVandrelEq::SettleAtOnce() {
    if (KEqCompressorProcessing* p = processor_.CompressorProcessing()) p->Cascade().passWeightsAtOnce = 1;
}
