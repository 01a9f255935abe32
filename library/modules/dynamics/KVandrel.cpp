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
    SetBusCounts(2, 2);
    compressorSideChain_.Initialize(this);
    for (KSideChainFilter& f : followerSideChains_) f.Initialize(this);
}

KVandrel::~KVandrel() = default;

void KVandrel::DefineParameters() {
    KAudioPlugin::DefineParameters();
    // Copied whether present or not: an absent option means no modulators.
    Options().modulatorCount = definitionOptions_.modulators;
    automateMPRanges_ = definitionOptions_.automateMPRanges;

    compressorSideChain_.Initialize(this);
    for (KSideChainFilter& f : followerSideChains_) f.Initialize(this);

    general_.Define(this);
    general_.lookAhead.OnChange.AddHandler(this, &KVandrel::OnLookAheadChange);
}

void KVandrel::OnLookAheadChange(const KParameterEvent&) { Fire(SetupChanged(), kLookAheadChanged); }

std::unique_ptr<KAudioPlugin> CreateVandrel() { return std::make_unique<KVandrel>(); }
