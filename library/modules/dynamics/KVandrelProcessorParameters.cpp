#include "modules/dynamics/KVandrelProcessorParameters.h"

#include "modules/dynamics/VandrelParameterRecipe.h"

namespace {

using vandrel::Text;

}  // namespace

KVandrelProcessorParameters::KVandrelProcessorParameters()
    : threshold(1.0, 0.0, 1.0), ratio(0.0, 0.0, 1.0), knee(0.0, 0.0, 1.0), range(0.0, 0.0, 1.0) {}

void KVandrelProcessorParameters::Define(KParameterOwner* owner, int32_t number) {
    using vandrel::Numbered;
    if (number == 1) {
        tab.Define(owner, Text("Processors"), Text("~"),
                   Text("<name>Processors tab</name> contains all of the processors, which are combined to produce "
                        "the plugin's transfer curve."));
    }
    group.Define(owner, Numbered("Processor ", number), Numbered("Processor", number),
                 Text("<name>Processor panel</name> contains parameters of the processor, which defines one segment "
                      "in the transfer curve. It can behave like a compressor or expander."),
                 number == 2 || number == 4, number == 1);
    group.SetShortName(KString::FromInteger(number));
    // Processor panels cannot be collapsed.
    group.SetGroupFlags(static_cast<uint8_t>(group.GetGroupFlags() & ~KParameterGroup::kCollapsible));

    threshold.Value().SetRangeAndDefault(0.01, 1.0, 0.5);
    threshold.Define(owner, Text("Threshold"), Numbered("Threshold", number),
                     Text("<name>Threshold</name> determines the minimum signal level above which the compression "
                          "effect starts to apply."));
    threshold.SetFlagA(KParameterBase::kSplitsBlock, true);

    ratio.Value().SetRangeAndDefault(1.0, KValueRatio::kInfinity, 4.0);
    ratio.Define(owner, Text("Ratio"), Numbered("Ratio", number),
                 Text("<name>Ratio</name> defines the compression or expansion ratio of the input signal above the "
                      "threshold."));
    ratio.SetFlagA(KParameterBase::kSplitsBlock, true);
    ratio.Value().SetCentre(0.0);

    knee.Value().SetRangeAndDefault(0.0, 1.0, 0.0);
    knee.Define(owner, Text("Knee size"), Numbered("Knee", number),
                Text("<name>Knee size</name> defines size of the knee smoothening the transfer curve."));
    knee.SetFlagA(KParameterBase::kSplitsBlock, true);

    range.Value().SetRangeAndDefault(1.0, 96.0, 96.0);
    range.Define(owner, Text("Range"), Numbered("Range", number),
                 Text("<name>Range</name> defines size of the interval above the threshold after which the original "
                      "signal ratio is restored."));
    range.SetFlagA(KParameterBase::kSplitsBlock, true);
    range.Value().SetCentre(0.0);

    expander.Define(owner, Text("Expander"), Numbered("Expander", number),
                    Text("<name>Expander</name> switch changes the processor from compressor to expander."), false, 0,
                    false);
    inverse.Define(owner, Text("Inverse"), Numbered("Inverse", number),
                   Text("<name>Inverse</name> switch inverts the ratio creating a downwards curve. Note- that the "
                        "ratio values then have a different meaning."),
                   false, 0, false);
}
