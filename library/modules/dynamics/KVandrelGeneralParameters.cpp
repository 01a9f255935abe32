#include "modules/dynamics/KVandrelGeneralParameters.h"

#include "core/text/formatting/KNamedTexts.h"
#include "modules/dynamics/VandrelParameterRecipe.h"

namespace {

const char* const kShapeModes[3] = {"Linear", "Squared", "Logarithmic"};

// The texts are constants: the parameters borrow them, where a copy each
// was a heap block per module for every long help text.
KString Help(const char* text) {
    KString s;
    s.SetLiteral(text);
    return s;
}
using vandrel::HelpKey;

}  // namespace

KVandrelGeneralParameters::KVandrelGeneralParameters()
    : gainIn(0.0, -24.0, 24.0),
      drive(0.0, -24.0, 24.0),
      gain(0.0, -24.0, 24.0),
      subGain(0.0, -24.0, 24.0),
      outputGain(0.0, -24.0, 24.0),
      outputGain2(0.0, -24.0, 24.0),
      postSatGain(0.0, -24.0, 24.0),
      finalGain(0.0, -24.0, 24.0),
      depth(1.0, 0.0, 1.0),
      lookAhead(0.0, 0.0, 1.0),
      shapeMode(kShapeModes, 3),
      maximize(0.0, 0.0, 1.0),
      grOffset(0.0, -24.0, 24.0) {}

void KVandrelGeneralParameters::Define(KParameterOwner* owner) {
    using vandrel::DefineContinuous;
    group.DefineFixed(owner, Help("General parameters"), Help("General"),
                      Help("<name>General parameters panel</name> contains the main parameters, such as input/output "
                           "gain."),
                      false);

    struct Gain {
        KParameterDoubleOf<KValueDouble>* p;
        const char* key;
        const char* name;
        const char* shortName;
        const char* help;
        bool interpolated;
    };
    const Gain gains[] = {
        {&gainIn, "GainIn", "Input gain", "Input",
         "<name>Input gain</name> defines gain applied to the incoming signal. It is the completely first stage and "
         "is applied to the potential side-chain signal for detection purposes as well. <reference>Dry/Wet</reference> "
         "takes the source after this gain, hence changing dry/wet does NOT change the effect of this gain.",
         true},
        {&drive, "Drive", "Drive", nullptr,
         "<name>Drive</name> defines gain applied to the incoming signal before the follower section. Unlike "
         "<reference>Input gain</reference> this one gets negated by <reference>Dry/Wet</reference>.",
         true},
        {&gain, "Gain", "Post gain", nullptr,
         "<name>Post gain</name> defines gain applied to the incoming signal, but it does NOT affect the follower "
         "section. Instead, it processes the follower output, hence it still affects the level, but it does not "
         "affect the behaviour of level. There could be a very big difference between the <reference>Input "
         "gain</reference> and Post gain if automatic modes or some more complex follower settings are used. In these "
         "cases the level often defines the actual behaviour of the level detector.",
         true},
        {&subGain, "SubGain", "Temp gain", nullptr, nullptr, true},
        {&outputGain, "OutputGain", "Output gain", "Output",
         "<name>Output gain</name> defines the gain applied to the output signal.", true},
        {&outputGain2, "OutputGain2", "Output gain 2", "Output 2",
         "<name>Output gain 2</name> has the same effect as <reference>Output gain</reference> and is available "
         "simply for convenience when designing devices.",
         true},
        {&postSatGain, "PostSatGain", "Post-sat gain", nullptr,
         "<name>Post-sat gain</name> is a gain applied after the saturators, before the dry/wet processing. It's "
         "provided for convenience.",
         false},
        {&finalGain, "FinalGain", "Final gain", nullptr,
         "<name>Final gain</name> is a the final stage of the plugin, applied after the dry/wet.", false},
    };
    for (const Gain& g : gains) {
        g.p->Value().SetRangeAndDefault(-40.0, 40.0, 0.0);
        DefineContinuous(owner, *g.p, g.name, g.key, g.help != nullptr ? Help(g.help) : HelpKey("D_TempGain"),
                         g.shortName);
        g.p->SetFlagA(KParameterBase::kSplitsBlock, g.interpolated);
        if (!g.interpolated) g.p->SetStamp(kLateVersion);
    }

    depth.Value().SetRangeAndDefault(0.0, 1.0, 1.0);
    DefineContinuous(owner, depth, "Dry/Wet", "Depth", HelpKey("D_DryWet"));
    depth.SetFlagA(KParameterBase::kSplitsBlock, true);

    lookAhead.Value().SetRangeAndDefault(0.0, 1.0, 0.0);
    DefineContinuous(owner, lookAhead, "Look-ahead", "LookAhead", HelpKey("D_LookAhead"));
    lookAhead.SetFlagA(KParameterBase::kDiscrete, true);

    shapeMode.Define(owner, Help("Mode"), Help("ShapeMode"), HelpKey("D_ShapeMode"), 1);

    // Maximize keeps the range it was built with; only its default is set.
    maximize.Value().SetDefault(0.0);
    maximize.Value().Set(0.0);
    DefineContinuous(owner, maximize, "Maximize", "Maximize",
                     Help("<name>Maximize</name> controls the automatic output gain according to current processing "
                          "shape. In most cases it is better to use the AGC feature and let the processor set the "
                          "output gain automatically."));

    grOffset.Value().SetRangeAndDefault(-20.0, 20.0, 0.0);
    DefineContinuous(owner, grOffset, "GR offset", "GROffset",
                     Help("<name>GR offset</name> is added to the gain reduction meter and serves as a compensation "
                          "if the GR meter produces nonzero value for silence for example."));
    grOffset.SetFlagA(KParameterBase::kPublic, false);

    superFastAttack.Define(owner, Help("Super-fast attack"), Help("SuperFastAttack"), HelpKey("D_SuperFastAttack"),
                           false, 0, false);
    sideChainCompensation.Define(
        owner, Help("Side-chain compensation"), Help("SideChainCompensation"),
        Help("<name>Side-chain compensation</name> disables <reference>Maximize</reference> and <reference>Output "
             "gain 2</reference> features. This often gets handy when providing a switch for side-chain input, since "
             "the input level normally defines the compressor reaction, followed by the output gain compensation "
             "implemented using these 2 features. But when side-chain input is used, the input compensation doesn't "
             "make sense anymore and usually causes huge output levels. Enabling this option disables both of these "
             "features, which is usually sufficient for side-chain processing."),
        false, 0, false);
    superFastAttack.Hints().width = 0;
    sideChainCompensation.Hints().width = 0;
}
