#include "modules/volpan/KSFVolumePanorama.h"

#include "core/text/formatting/KNamedTexts.h"
#include "modules/dynamics/VandrelParameterRecipe.h"
#include "modules/support/BuildingBlockRecipe.h"
#include "plugin/buffers/KBlockBuffers.h"
#include "plugin/buffers/KBlockScratch.h"

KSFVolumePanorama::KSFVolumePanorama(KPluginCreationContext* context)
    : KAudioPlugin(buildingblock::Construction(context, "KSFVolumePanorama", "Filter")),
      volume_(1.0, 0.0, 1.0),
      gain_(0.0, -24.0, 24.0),
      panorama_(0.0, -1.0, 1.0),
      panoramaLaw_(0.0, -24.0, 24.0),
      gainLeft_(0.0, -24.0, 24.0),
      gainRight_(0.0, -24.0, 24.0),
      widening_(-1.0, 2.0, KString("Mono")) {
    for (KParameterDecibel* p : {&gain_, &panoramaLaw_, &gainLeft_, &gainRight_}) p->Value().SetCentre(0.5);
    panorama_.Value().SetCentre(0.5);
    SetClassName(KString("KSFVolumePanorama"), KString("Filter"));
    // Its block reads its buses' slots and writes none (every stage takes
    // the tables as constant entries).
    Options().blockKeepsTables = true;
}

KSFVolumePanorama::~KSFVolumePanorama() = default;

void KSFVolumePanorama::DefineParameters() {
    KAudioPlugin::DefineParameters();
    struct Row {
        KParameterDouble* p;
        const char* name;
        const char* key;
        double min, max, defaultValue;
        const char* help;          // literal help, or
        const char* helpTemplate;  // a template variable
        bool clearsNext;
    };
    // The law spans -12..12 dB around its law-free 6 dB: that is the range
    // stored settings and the law's text work in (the constructed -24..24
    // is replaced here before any value is read).
    const Row rows[] = {
        {&volume_, "Volume", "", 0.0, 1.0, 1.0, "<name>Volume</name> controls the output level.", nullptr, true},
        {&gain_, "Gain", "", -24.0, 24.0, 0.0, "<name>Output gain</name> defines the output gain.", nullptr, true},
        {&panorama_, "Panorama", "", -1.0, 1.0, 0.0, "<name>Panorama</name> defines the output panorama.", nullptr,
         true},
        {&panoramaLaw_, "Panorama law", "PanoramaLaw", -12.0, 12.0, 6.0, nullptr, "P_PanLaw", true},
        {&gainLeft_, "Gain left", "GainLeft", -24.0, 24.0, 0.0,
         "<name>Gain left</name> defines the output volume adjustment for the left channel.", nullptr, true},
        {&gainRight_, "Gain right", "GainRight", -24.0, 24.0, 0.0,
         "<name>Gain right</name> defines the output volume adjustment for the right channel.", nullptr, true},
        {&widening_, "Widening", "", -1.0, 2.0, 0.0, nullptr, "P_Widening", false},
    };
    for (const Row& r : rows) {
        r.p->DoubleValue().SetRangeAndDefault(r.min, r.max, r.defaultValue);
        if (r.p == &widening_) widening_.Value().SetCentre(1.0 / 3.0);
        const KString help = r.help != nullptr ? KString::FromLatin1(r.help)
                                               : ReplaceTemplateVariables(KString::FromLatin1(r.helpTemplate));
        vandrel::DefineContinuous(this, *r.p, r.name, r.key, help, r.p == &gain_ ? "Output" : nullptr);
        r.p->SetFlagA(buildingblock::kOwnerUpdate, false);
        if (r.clearsNext) r.p->SetFlagA(buildingblock::kOwnerUpdateNext, false);
    }
}

void KSFVolumePanorama::PrepareBlock() {
    TakeParameterChanges();
    // Without a modulation object a parameter's block is static and stays
    // so while the parameters stay (an attachment made moves the stamp).
    if (!preparation_.Holds(*this)) {
        volumeBlock_.Prepare(volume_);
        gainBlock_.Prepare(gain_);
        panoramaBlock_.Prepare(panorama_);
        lawBlock_.Prepare(panoramaLaw_);
        wideningBlock_.Prepare(widening_);
        preparation_.Note(blockPlans_, volumeBlock_, gainBlock_, panoramaBlock_, lawBlock_, wideningBlock_);
    }
    // Kept, it holds while the parameters stay: a parent prepares the module
    // again only once they changed.
    Frame().KeepPreparationWhileParametersStay(preparation_.Kept());
}

void KSFVolumePanorama::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
    using namespace KBlockBuffers;
    const int32_t n = GetProcessedChannelCount();
    if (count <= 0 || n <= 0) return;
    // Before any parameter is read: while the parameters stay, the rests the
    // last block found hold (KBlockPlanStamp.h); a rest not found is asked.
    // Every stage the channels pass resting, as the last block found: the
    // input only comes over.
    const bool holds = planStamp_.Begin(*this, n);
    if (!(holds && passes_)) return ProcessStages(inputs, outputs, count, n, holds);
    // A pair in place has nothing to bring over: asked first, that block
    // saves no register around the copies.
    if (n == 2 && inputs[0] == outputs[0] && inputs[1] == outputs[1]) return;
    CopyChannelBuffers(n, inputs, outputs, count);
}

void KSFVolumePanorama::ProcessStages(float** inputs, float** outputs, int32_t count, int32_t n, bool holds) {
    if (!holds || !blockPlans_) rests_.Clear();
    RunStages(inputs, outputs, count, n);
    // Made here alone, where the rests are noted, and with the plans' switch:
    // the next block asks one flag.
    passes_ = blockPlans_ && rests_.KeptAll(n < 2 ? kMonoRests : kStereoRests);
}

inline void KSFVolumePanorama::RunStages(float** inputs, float** outputs, int32_t count, int32_t n) {
    using namespace KBlockBuffers;
    // The output gain resting at unity only brings the input over.
    if (rests_.Kept(kGainRests) || rests_.Note(kGainRests, gainUnity_.AtUnity(gain_, gainRest_, 1.0)))
        CopyChannelBuffers(n, inputs, outputs, count);
    else
        MultiplyByParameterInto(gain_, gainRest_, n, inputs, outputs, count, 1.0, false);
    // A gain resting at unity leaves the samples in place as they are: no call.
    if (!rests_.Kept(kVolumeRests) && !rests_.Note(kVolumeRests, volumeUnity_.AtUnity(volume_, volumeRest_, 1.0)))
        MultiplyByParameter(volume_, volumeRest_, n, outputs, count, 1.0);
    if (!rests_.Kept(kLeftRests) && !rests_.Note(kLeftRests, gainLeftUnity_.AtUnity(gainLeft_, gainLeftRest_, 1.0)))
        MultiplyChannelByParameter(gainLeft_, gainLeftRest_, outputs[0], outputs[0], count, 1.0, false);
    if (n < 2) return;
    if (!rests_.Kept(kRightRests) &&
        !rests_.Note(kRightRests, gainRightUnity_.AtUnity(gainRight_, gainRightRest_, 1.0)))
        MultiplyChannelByParameter(gainRight_, gainRightRest_, outputs[1], outputs[1], count, 1.0, false);
    // A panorama resting at the centre leaves the samples in place as they
    // are, whatever the law: no call.
    if (!rests_.Kept(kCentred) &&
        !rests_.Note(kCentred, PanoramaRestsAtCentre(panorama_.GetProcessingValue(), panorama_.GetRampStart()))) {
        if (LawIsPlain())
            ApplyPanorama(panorama_, outputs[0], outputs[1], outputs[0], outputs[1], count, false);
        else
            ApplyPanoramaWithLaw(panorama_, panoramaLaw_, outputs[0], outputs[1], outputs[0], outputs[1], count, false);
    }
    // A width resting at 0 leaves the samples in place as they are: no call.
    if (!rests_.Kept(kWidthRests) &&
        !rests_.Note(kWidthRests, WidthRests(widening_.GetProcessingValue(), widening_.GetRampStart())))
        ApplyWidth(widening_, n, outputs, count, true);
}

bool KSFVolumePanorama::LawIsPlain() {
    // Asked again only when the law moves: the answer takes an exponential.
    const double law = panoramaLaw_.GetProcessingValue();
    if (!(law == plainLawValue_)) {
        plainLawValue_ = law;
        plainLaw_ = KBlockBuffers::PanoramaLawIsPlain(law);
    }
    return plainLaw_;
}

int32_t KSFVolumePanorama::ProcessModule(float** inputs, float** outputs, int32_t count) {
    using namespace KBlockBuffers;
    const int32_t n = GetProcessedChannelCount();
    if (count <= 0 || n <= 0) return 0;
    const bool any = gainBlock_.NeedsRendering() || volumeBlock_.NeedsRendering() || panoramaBlock_.NeedsRendering() ||
                     lawBlock_.NeedsRendering() || wideningBlock_.NeedsRendering();
    // Rendered values of gain, volume, pan, law and width, and the pan
    // helper's constant fill.
    KBlockScratch<6> scratch(any ? count : 0);
    auto rendered = [&](const KModulatedBlock& block, const KParameterDouble& p, int32_t k) -> float* {
        if (!block.NeedsRendering()) return nullptr;
        block.RenderRamp(p, count, scratch[k]);
        return scratch[k];
    };

    ApplyModulatedVolume(n, rendered(gainBlock_, gain_, 0), gainBlock_.GetBlockStartValue(gain_), inputs, outputs,
                         count, 1.0f, n);
    ApplyModulatedGain(n, rendered(volumeBlock_, volume_, 1), volumeBlock_.GetBlockStartValue(volume_), outputs,
                       outputs, count, false);
    if (n == 2) {
        ApplyModulatedPanorama(n, rendered(panoramaBlock_, panorama_, 2), panoramaBlock_.GetBlockStartValue(panorama_),
                               rendered(lawBlock_, panoramaLaw_, 3), lawBlock_.GetBlockStartValue(panoramaLaw_),
                               outputs, outputs, count, false, scratch[5]);
    }
    MultiplyChannelByParameter(gainLeft_, gainLeftRest_, outputs[0], outputs[0], count, 1.0, false);
    if (n < 2) return 0;
    MultiplyChannelByParameter(gainRight_, gainRightRest_, outputs[1], outputs[1], count, 1.0, false);
    ApplyModulatedWidth(n, rendered(wideningBlock_, widening_, 4), wideningBlock_.GetBlockStartValue(widening_),
                        outputs, count, Frame().GetModulationBlockSize());
    return 0;
}

std::unique_ptr<KAudioPlugin> CreateSFVolumePanorama() {
    auto module = std::make_unique<KSFVolumePanorama>();
    module->Options().noSections = true;
    return module;
}
