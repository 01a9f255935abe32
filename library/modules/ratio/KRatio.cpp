#include "modules/ratio/KRatio.h"

#include <cmath>

#include "dsp/saturation/CrossfadeBlockGains.h"
#include "dsp/saturation/CrossfadeGains.h"
#include "dsp/simd/vector/VectorF32InPlace.h"
#include "dsp/simd/vector/VectorF32Kernels.h"
#include "modules/dynamics/VandrelParameterRecipe.h"
#include "modules/support/BuildingBlockRecipe.h"
#include "platform/vector/KVec.h"
#include "plugin/buffers/KBlockBuffers.h"
#include "plugin/buffers/KBlockScratch.h"

namespace {

const char* const kModeNames[KRatio::kModes] = {"Squared",     "Linear", "Constant power", "Transition", "Fade",
                                                "Fade smooth", "Cut",    "Cut smooth"};

}  // namespace

KRatio::KRatio(KPluginCreationContext* context)
    : KAudioPlugin(buildingblock::Construction(context, "KRatio", "Tools")),
      ratio_(0.0, 0.0, 1.0),
      inputGain_(0.0, -24.0, 24.0),
      volume_(1.0, 0.0, 1.0),
      panorama_(0.0, -1.0, 1.0),
      mode_(kModeNames, kModes) {
    inputGain_.Value().SetCentre(0.5);
    panorama_.Value().SetCentre(0.5);
    SetClassName(KString("KRatio"), KString("Tools"));
    SetBusCounts(2, 1);
    Options().multiParameterCount = 2;
    Options().modulatorCount = 2;
    // Its block reads the main and side-chain slots and writes none.
    Options().blockKeepsTables = true;
}

KRatio::~KRatio() = default;

void KRatio::DefineParameters() {
    KAudioPlugin::DefineParameters();
    using vandrel::DefineContinuous;
    auto help = [](const char* text) { return KString::FromLatin1(text); };

    ratio_.Value().SetRangeAndDefault(0.0, 1.0, 0.5);
    DefineContinuous(this, ratio_, "Ratio", "",
                     help("<name>Ratio</name> defines ratio between the 2 inputs, the main one and side-chain. It is "
                          "the main feature of this plugin. It is often handy when having 2 different signals to mix "
                          "them in requested ratio."));
    ratio_.SetFlagA(buildingblock::kOwnerUpdate, false);

    inputGain_.Value().SetRangeAndDefault(-24.0, 24.0, 0.0);
    DefineContinuous(this, inputGain_, "Gain", "",
                     help("<name>Input gain</name> defines the input gain applied to the input only, not the "
                          "side-chain. It serves as compensation for volume differences between input and "
                          "side-chain."),
                     "Input");
    inputGain_.SetFlagA(buildingblock::kOwnerUpdate | buildingblock::kOwnerUpdateNext, false);
    inputGain_.SetFlagB(kGainOption, true);

    volume_.Value().SetRangeAndDefault(0.0, 1.0, 1.0);
    DefineContinuous(this, volume_, "Volume", "",
                     help("<name>Volume</name> defines the input volume adjustment applied to the input only, not "
                          "the side-chain. It is basically only alternative to gain with different range."));
    volume_.SetFlagA(buildingblock::kOwnerUpdate | buildingblock::kOwnerUpdateNext, false);

    panorama_.Value().SetRangeAndDefault(-1.0, 1.0, 0.0);
    DefineContinuous(this, panorama_, "Panorama", "panorama",
                     help("<name>Panorama</name> defines the panorama applied to the input."));
    panorama_.SetFlagA(buildingblock::kOwnerUpdate | buildingblock::kOwnerUpdateNext, false);
    panorama_.Hints().color = kPanoramaColor;

    mode_.Define(this, KString("Mode"), KString(),
                 help("<name>Mode</name> defines how the 2 signals are merged. You can see the profile in the bottom "
                      "of the plugin."),
                 kDefaultMode);
    mode_.SetFlagA(buildingblock::kOwnerUpdate, true);
    mode_.SetFlagA(buildingblock::kOwnerUpdateNext, false);
}

void KRatio::ProcessUpdate() {
    KAudioPlugin::ProcessUpdate();
    if (editorRefreshPending_.exchange(false, std::memory_order_acq_rel)) RefreshEditor();
}

void KRatio::PrepareBlock() {
    TakeParameterChanges();
    // Without a modulation object a parameter's block is static and stays
    // so while the parameters stay (an attachment made moves the stamp).
    if (!preparation_.Holds(*this)) {
        ratioBlock_.Prepare(ratio_);
        gainBlock_.Prepare(inputGain_);
        volumeBlock_.Prepare(volume_);
        panoramaBlock_.Prepare(panorama_);
        preparation_.Note(blockPlans_, ratioBlock_, gainBlock_, volumeBlock_, panoramaBlock_);
    }
    // Kept, it holds while the parameters stay: a parent prepares the module
    // again only once they changed.
    Frame().KeepPreparationWhileParametersStay(preparation_.Kept());
}

// In line, as MixConstant is: every block asks, and a frame of its own costs
// more than the few tests it makes.
[[gnu::always_inline]] inline float** KRatio::SideChain(float** inputs, int32_t channels) const {
    if (inputs == nullptr) return nullptr;
    float** side = inputs + GetChannelStride();
    if (side[0] == inputs[0]) return nullptr;
    // A host that gives no side-chain channels leaves null entries: nothing
    // to mix, rather than a read through them.
    for (int32_t c = 0; c < channels; ++c) {
        if (side[c] == nullptr) return nullptr;
    }
    return side;
}

void KRatio::MixBuffers(float** side, float** outputs, int32_t channels, int32_t count, const float* first,
                        const float* last) {
    for (int32_t c = 0; c < channels; ++c) {
        SimdKernels::Multiply(outputs[c], outputs[c], last, count);
        KVec::AddProduct(side[c], first, outputs[c], count);
    }
}

// In line in the block: a resting ratio's mix is a few tests and one kernel
// call a channel, less than its own frame would cost.
[[gnu::always_inline]] inline void KRatio::MixKeptGains(const float* const* main, float** side, float** outputs,
                                                        int32_t channels, int32_t count) {
    const float first = constantFirst_, last = constantLast_;
    // The main input scaled as ScaleKeepingRules does it in place, then the
    // side chain added on: a gain of 1 leaves the main input's bits as they
    // are (a copy), one of 0 writes +0 (no copy: it would be overwritten).
    // Any other gain takes both steps in one pass, the same product and the
    // same fused add, unless the side chain is the channel's output, which
    // the scale would overwrite before the add reads it. Which of the three
    // the main gain takes was found with the gains; it is asked once for all
    // channels.
    const uint8_t rule = constantRule_;
    if (rule == kMainGainOther) {
        for (int32_t c = 0; c < channels; ++c) {
            if (side[c] != outputs[c]) {
                SimdKernels::WeightedSum(outputs[c], main[c], side[c], count, last, first);
            } else {
                SimdKernels::Scale(outputs[c], main[c], count, last);
                SimdKernels::MultiplyAddConstant(outputs[c], side[c], count, first);
            }
        }
        return;
    }
    for (int32_t c = 0; c < channels; ++c) {
        if (rule == kMainGainZero)
            KVec::Zero(outputs[c], count);
        else
            KVec::Move(main[c], outputs[c], count);
        SimdKernels::MultiplyAddConstant(outputs[c], side[c], count, first);
    }
}

// In line too: the gains made again only when the mode or the position moved.
[[gnu::always_inline]] inline void KRatio::MixConstant(const float* const* main, float** side, float** outputs,
                                                       int32_t channels, int32_t count, double x) {
    if (!(x == constantPosition_ && blockMode_ == constantMode_)) {
        // An unknown mode leaves the gains as they start: the outputs as they are.
        constantFirst_ = 0.0f;
        constantLast_ = 1.0f;
        GetCrossfadeGains(&blockMode_, x, &constantFirst_, &constantLast_);
        constantRule_ = constantLast_ == 0.0f ? kMainGainZero : constantLast_ == 1.0f ? kMainGainOne : kMainGainOther;
        constantMode_ = blockMode_;
        constantPosition_ = x;
    }
    MixKeptGains(main, side, outputs, channels, count);
}

void KRatio::MixMoving(float** side, float** outputs, int32_t channels, int32_t count, double previous, double x) {
    KBlockScratch<2> gains(count);
    FillCrossfadeGainsRamp(&blockMode_, previous, (x - previous) / count, count, gains[0], gains[1]);
    ratio_.MoveRampStart(x);
    MixBuffers(side, outputs, channels, count, gains[0], gains[1]);
}

void KRatio::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
    using namespace KBlockBuffers;
    const int32_t n = GetProcessedChannelCount();
    if (count <= 0 || n <= 0) return;
    // Before any parameter is read: while the parameters stay, the rests the
    // last block found hold (KBlockPlanStamp.h); a rest not found is asked.
    // The one-pass mix of the last block, while its plan holds: the gains it
    // mixed with are this block's (the ratio, the mode and every rest stay);
    // only the host's buffers are asked again.
    const bool holds = planStamp_.Begin(*this, n);
    if (holds && mixKept_) {
        float** side = SideChain(inputs, n);
        if (side != nullptr && ChannelsApart(inputs, side, outputs, n))
            return MixKeptGains(inputs, side, outputs, n, count);
    } else if (!holds || !blockPlans_) {
        ForgetRests();
    }
    // A panorama resting at the centre leaves the volume alone to apply,
    // which its resting answer gives without asking for a ramp.
    const bool centred =
        n != 2 || rests_.Kept(kCentred) ||
        rests_.Note(kCentred, PanoramaRestsAtCentre(panorama_.GetProcessingValue(), panorama_.GetRampStart()));
    // A volume resting at unity only brings the input over.
    const bool copies = centred && (rests_.Kept(kVolumeRests) ||
                                    rests_.Note(kVolumeRests, volumeUnity_.AtUnity(volume_, volumeRest_, 1.0)));
    const auto inputGainAtUnity = [&] {
        return rests_.Kept(kInputRests) ||
               rests_.Note(kInputRests, inputGainUnity_.AtUnity(inputGain_, inputGainRest_, 1.0));
    };
    float** side = SideChain(inputs, n);
    const double x = ratio_.GetProcessingValue();
    const double previous = ratio_.GetRampStart();
    const bool ratioMoves = std::fabs(x - previous) >= 1e-10;
    // A main input that only comes over to be scaled by a resting ratio's
    // gain is scaled on its way: the copy and the scale in one pass, when no
    // channel's output is what another channel reads or writes (the full
    // road copies every channel before it mixes any).
    if (copies && side != nullptr && !ratioMoves && blockPlans_ && inputGainAtUnity() &&
        ChannelsApart(inputs, side, outputs, n)) {
        blockMode_ = static_cast<uint32_t>(mode_.Value().Get());
        MixConstant(inputs, side, outputs, n, count, x);
        rests_.Note(kMixRests, true);
        mixKept_ = true;
        return;
    }
    if (copies)
        CopyChannelBuffers(n, inputs, outputs, count);
    else if (centred)
        MultiplyByParameterInto(volume_, volumeRest_, n, inputs, outputs, count, 1.0, false);
    else
        ApplyGainAndPanorama(volume_, panorama_, n, inputs, outputs, count, 1.0, 0.0, false);
    if (!inputGainAtUnity()) MultiplyByParameter(inputGain_, inputGainRest_, n, outputs, count, 1.0);
    if (side == nullptr) return;
    blockMode_ = static_cast<uint32_t>(mode_.Value().Get());
    if (ratioMoves) {
        MixMoving(side, outputs, n, count, previous, x);
    } else {
        MixConstant(outputs, side, outputs, n, count, x);
    }
}

int32_t KRatio::ProcessModule(float** inputs, float** outputs, int32_t count) {
    using namespace KBlockBuffers;
    const int32_t n = GetProcessedChannelCount();
    if (count <= 0 || n <= 0) return 0;
    // Its constant mix makes gains of its own: a stand-alone block after it
    // asks for its rests again.
    ForgetRests();
    const bool any = volumeBlock_.NeedsRendering() || panoramaBlock_.NeedsRendering() || gainBlock_.NeedsRendering() ||
                     ratioBlock_.NeedsRendering();
    // Volume, pan, gain, ratio and the two crossfade gains, then the pan
    // helper's two constant fills.
    KBlockScratch<8> scratch(any ? count : 0);
    auto rendered = [&](const KModulatedBlock& block, const KParameterDouble& p, int32_t k) -> float* {
        if (!block.NeedsRendering()) return nullptr;
        block.RenderRamp(p, count, scratch[k]);
        return scratch[k];
    };

    ApplyModulatedGainAndPanorama(n, rendered(volumeBlock_, volume_, 0), volumeBlock_.GetBlockStartValue(volume_),
                                  rendered(panoramaBlock_, panorama_, 1), panoramaBlock_.GetBlockStartValue(panorama_),
                                  inputs, outputs, count, false, scratch[6], scratch[7]);
    ApplyModulatedVolume(n, rendered(gainBlock_, inputGain_, 2), gainBlock_.GetBlockStartValue(inputGain_), outputs,
                         outputs, count, 1.0f, n);
    float** side = SideChain(inputs, n);
    if (side == nullptr) return 0;
    blockMode_ = static_cast<uint32_t>(mode_.Value().Get());
    if (ratioBlock_.NeedsRendering()) {
        float* positions = rendered(ratioBlock_, ratio_, 3);
        FillCrossfadeGains(&blockMode_, positions, count, scratch[4], scratch[5]);
        MixBuffers(side, outputs, n, count, scratch[4], scratch[5]);
    } else {
        const float x = static_cast<float>(ratioBlock_.GetBlockStartValue(ratio_));
        MixConstant(outputs, side, outputs, n, count, x);
    }
    return 0;
}

std::unique_ptr<KAudioPlugin> CreateRatio() {
    auto ratio = std::make_unique<KRatio>();
    // A building block: no sections of its own, nor their state.
    ratio->Options().noSections = true;
    return ratio;
}
