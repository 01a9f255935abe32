#include "modules/dynamics/KVandrel.h"

#include <climits>

namespace {

KPluginConstruction Construction() {
    KPluginConstruction c;
    c.typeIdentifier = KString("KVandrel");
    c.category = KString("Dynamics");
    return c;
}

}  // namespace

KVandrel::KVandrel() : KAudioPlugin(Construction()) {
    SetClassName(KString("KVandrel"), KString("Dynamics"));
    KPluginOptions& o = Options();
    o.multiParameterCount = kMultiParameters;
    o.productMultiParameterCount = kMultiParameterOverride;
    o.modulatorCount = kConstructedModulators;
    o.markedModulatorIndex = 0;
    o.onlyMultiParametersPublic = true;
    o.outputCeilingEnabled = true;
    o.auditionDifferenceAvailable = true;
    // The compressor stage's level and gain go to the owner after every
    // block, and a container shows the gain as the module's reduction meter.
    o.publishLevelSignals = true;
    o.publishGainSignals = true;
    o.gainReductionDisplay = true;
    // Its block reads the main and side-chain slots and writes none: its
    // stages take the tables as constant entries, its work sets are its own.
    o.blockKeepsTables = true;
    // Two input buses, main and side chain; the outputs stay one bus.
    SetBusCounts(2, GetOutputBusCount());
    compressorSideChain_.Initialize(this);
    for (KSideChainFilter& f : followerSideChains_) f.Initialize(this);
    for (KLevelDetectorSettings& s : followerSettings_) s.Reset();
    analyzer_.Settings().source = 3;
    analyzer_.Settings().alpha = 0.4f;
    analyzer_.Settings().defaultAlpha = 0.4f;
    analyzer_.Settings().normalize = false;
    // A curve dragged in its graph comes back with the plug-in's Undo.
    for (KEnvelope& curve : transformations_) TrackEnvelopeUndo(curve);
    for (KEnvelope& curve : transformationsIn_) TrackEnvelopeUndo(curve);
}

KVandrel::~KVandrel() = default;

void KVandrel::ReadDefinitionOptions() {
    if (GetParent() == nullptr) return;
    KVandrelDefinitionOptions& o = definitionOptions_;
    o.modulators = GetDefinitionOption("VandrelModulators", 0);
    o.automateMPRanges = GetDefinitionOption("VandrelAutomateMPRanges", 0) != 0;
    o.automateFollowerEq = GetDefinitionOption("VandrelAutomateFollowerEq", 0) != 0;
    o.automateFollowerTransform = GetDefinitionOption("VandrelAutomateFollowerTransform", 0) != 0;
}

void KVandrel::DefineFollowerAutomation(int32_t n) {
    const size_t u = static_cast<size_t>(n - 1);
    const KString group = followers_[u].group.GetName(false);
    if (definitionOptions_.automateFollowerEq) {
        KSideChainEqParameters& bands = followerEqParameters_[u];
        // No owner: the bands are no parameters of the module's own list;
        // the host table owns their rows.
        if (bands.BandCount() == 0) bands.Define(nullptr, followerSideChains_[u].Eq(), group);
        AutomationList().Append(bands);
    }
    if (definitionOptions_.automateFollowerTransform) {
        const KString dash(" - ");
        KString name = group;
        name.Append(dash);
        name.Append(KString("Transformation"));
        KEnvelopeParameterSection& output = curveSections_[u * 2];
        output.SetPublic(true);
        output.Bind(*this, transformations_[u], name, true);
        name = group;
        name.Append(dash);
        name.Append(KString("Input transformation"));
        KEnvelopeParameterSection& input = curveSections_[u * 2 + 1];
        input.SetPublic(true);
        input.Bind(*this, transformationsIn_[u], name, true);
    }
}

void KVandrel::DefineParameters() {
    KAudioPlugin::DefineParameters();
    ReadDefinitionOptions();
    AutomationList().Clear();
    // Copied whether present or not: an absent option means no modulators.
    Options().modulatorCount = definitionOptions_.modulators;
    automateMPRanges_ = definitionOptions_.automateMPRanges;

    compressorSideChain_.Initialize(this);
    for (KSideChainFilter& f : followerSideChains_) f.Initialize(this);

    general_.Define(this);
    general_.lookAhead.OnChange().AddHandler(this, &KVandrel::OnLookAheadChange);

    for (int32_t n = 1; n <= kUnits; ++n) {
        followerEnabled_[static_cast<size_t>(n - 1)] = n == 1 ? 1 : 0;
        followers_[static_cast<size_t>(n - 1)].Define(this, n);
        transformations_[static_cast<size_t>(n - 1)].SetLine(0.0, 1.0);
        transformationsIn_[static_cast<size_t>(n - 1)].SetLine(0.0, 1.0);
        DefineFollowerAutomation(n);
    }
    ListEnabledFollowers();
    for (int32_t n = 1; n <= kUnits; ++n) processors_[static_cast<size_t>(n - 1)].Define(this, n);
    DefineEqualizer();
    for (int32_t s = 0; s < 2; ++s) saturators_[static_cast<size_t>(s)].Define(this, s);
}

void KVandrel::DefineEqualizer() {
    const KString help(
        "<name>Equalizer tab</name> contains the integrated dynamic equalizer you can use to pre-process the input or "
        "post-process the output.");
    eqTab_.Define(this, KString("Equalizer"), KString("~"), help);
    eqGroup_.Define(this, KString("Eq"), KString(),
                    KString("<name>Equalizer panel</name> contains the integrated dynamic equalizer you can use to "
                            "pre-process the input or post-process the output."),
                    false, false);
    eqGroup_.Hints().color = kEqColor;
    eqPre_.Define(this, KString("Pre"), KString("EqPre"),
                  KString("<name>Pre</name> switch makes the equalizer process the input signal before the input "
                          "saturator. If this is switched off, it processes the output signal after the dynamics "
                          "processing and before the otput saturator."),
                  false, 1, false);
    // "Eq" heads the bands' group too, as it heads the EQ's module-level
    // rows: "Eq - EQ 3 - Frequency 3" beside "Follower 1 - EQ 3 - Frequency 3".
    bandEq_.BandParameters().SetGroupPrefix(KString("Eq"));
    bandEq_.Setup(*this);
    bandEq_.DefineParameters(KString("Eq"));
}

// The look-ahead is the module's latency: its owner re-checks the latency
// (the flag arms the re-check) and passes the change on to the host.
void KVandrel::OnLookAheadChange(const KParameterEvent&) { Fire(LatencyChanged(), kLookAheadChanged); }

std::unique_ptr<KAudioPlugin> CreateVandrel() { return std::make_unique<KVandrel>(); }
