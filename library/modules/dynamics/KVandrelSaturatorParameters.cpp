#include "modules/dynamics/KVandrelSaturatorParameters.h"

#include "modules/dynamics/VandrelParameterRecipe.h"

namespace {

// A tenth text, "Disabled", is not offered: a saturator is switched off by
// its group.
const char* const kModeItems[KVandrelSaturatorParameters::kModes] = {
    "Soft 1", "Soft 2", "Soft 3", "Soft 4", "Clip 1", "Clip 2", "Clip 3", "Folder 1", "Folder 2"};

using vandrel::Text;

using vandrel::NoRecompute;

}  // namespace

KVandrelSaturatorParameters::KVandrelSaturatorParameters()
    : dryWet(0.0, 0.0, 1.0),
      gainIn(0.0, -24.0, 24.0),
      gainOut(0.0, -24.0, 24.0),
      threshold(1.0, 0.0, 1.0),
      evenHarmonics(0.0, 0.0, 1.0),
      mode(kModeItems, kModes),
      h2(0.0, 0.0, 1.0),
      h3(0.0, 0.0, 1.0),
      h4(0.0, 0.0, 1.0),
      h5(0.0, 0.0, 1.0) {}

void KVandrelSaturatorParameters::Define(KParameterOwner* owner, int32_t index) {
    using vandrel::Numbered;
    if (index == 0) {
        tab.Define(owner, Text("Saturators"), Text("~"),
                   Text("<name>Saturator tab</name> contains the input or output saturators, which can add "
                        "additional character to the signal."));
    }
    group.Define(owner, Text(index == 0 ? "Input saturator" : "Output saturator"), Numbered("Saturator", index),
                 Text("<name>Saturator panel</name> contains parameters of the saturator."), index == 1, false);
    group.SetShortName(Text(index == 0 ? "Input" : "Output"));
    group.Hints().color = kGroupColor;
    group.SetGroupPresets(Text("KFerrowindSaturator"), kGroupPresetValue);

    dryWet.Value().SetRangeAndDefault(0.0, 1.0, 0.2);
    dryWet.Define(owner, Text("Dry/Wet"), Numbered("SDryWet", index),
                  Text("<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, "
                       "0% means no processing at all."));
    NoRecompute(dryWet);

    gainIn.Value().SetRangeAndDefault(-40.0, 40.0, 0.0);
    gainIn.Define(owner, Text("Input gain"), Numbered("SGainIn", index),
                  Text("<name>Input</name> defines the input gain."));
    gainIn.SetShortName(Text("Input"));

    gainOut.Value().SetRangeAndDefault(-40.0, 40.0, 0.0);
    gainOut.Define(owner, Text("Output gain"), Numbered("SGainOut", index),
                   Text("<name>Output</name> defines the gain applied to the output. It is processed after the "
                        "clipper, if enabled, hence the output saturator's output gain serves as ceiling if you are "
                        "creating a limiter."));
    gainOut.SetShortName(Text("Output"));
    NoRecompute(gainOut);

    threshold.Value().SetRangeAndDefault(1e-40, 1.0, 1e-40);
    threshold.Define(owner, Text("Threshold"), Numbered("SThreshold", index),
                     Text("<name>Threshold</name> determines the minimal signal level above which the effect starts "
                          "to apply. By lowering the threshold you increase loudness and also distortion being the "
                          "effect of saturation."));
    threshold.SetFlagA(KParameterBase::kSplitsBlock, true);

    evenHarmonics.Value().SetRangeAndDefault(0.0, 5.0, 0.1);
    evenHarmonics.Define(
        owner, Text("Even harmonics"), Numbered("SEvenHarmonics", index),
        Text("<name>Analog</name> determines the amount of even harmonics added to the signal in addition to the "
             "main saturation. The amount of the harmonics is dependent on the saturation signal, unlike the full "
             "harmonic control in the <reference>Harmonics</reference> panel, which is completely independent of "
             "the actual saturation processing."));
    evenHarmonics.SetShortName(Text("Analog"));
    NoRecompute(evenHarmonics);

    mode.Define(owner, Text("Mode"), Numbered("SMode", index),
                Text("<name>Mode</name> defines saturation shape and its' character. In disabled mode the whole "
                     "saturation unit is disabled leaving only the harmonics processor."),
                0);

    dcBlocker.Define(owner, Text("DC blocker"), Numbered("SDCBlocker", index),
                     Text("<name>DC blocker</name> activates the integrated DC blocker that should remove any signal "
                          "offset, which can especially be caused by the harmonic generators."),
                     true, 0, false);
    NoRecompute(dcBlocker);
    clip.Define(owner, Text("Clip"), Numbered("SClip", index),
                Text("<name>Enable clipping</name> activates the clipper performed after the saturation and the "
                     "harmonics generator."),
                false, 1, false);

    harmonics.Define(owner, Text("Harmonics"), Numbered("SHarmonics", index),
                     Text("<name>Harmonics panel</name> provides a generator of additional harmonics. This processing "
                          "is applied after the saturation. It is well-known phenomenon, that transistors and digital "
                          "shaping devices generate only odd harmonics (3rd, 5th), while tubes, tapes and other "
                          "nonlinear analog devices create even harmonics (2nd, 4th) too."),
                     true, false);
    harmonics.Hints().color = kGroupColor;

    struct Harmonic {
        KParameterDoubleOf<KValuePercent>* p;
        const char* key;
        const char* name;
        const char* help;
    };
    const Harmonic amounts[] = {
        {&h2, "SH2L", "2nd", "<name>2nd</name> controls the amount of 2nd harmonic typical for tubes."},
        {&h3, "SH3L", "3rd", "<name>3rd</name> controls the amount of 3rd harmonic typical for transistors."},
        {&h4, "SH4L", "4th", "<name>4th</name> controls the amount of 4th harmonic typical for tubes."},
        {&h5, "SH5L", "5th", "<name>5th</name> controls the amount of 5th harmonic typical for transistors."},
    };
    for (const Harmonic& h : amounts) {
        h.p->Value().SetRangeAndDefault(-1.0, 1.0, 0.0);
        h.p->Define(owner, Text(h.name), Numbered(h.key, index), Text(h.help));
        h.p->SetFlagA(KParameterBase::kSplitsBlock, true);
    }
}
