#include "dsp/dynamics/sidechain/KSideChainFilter.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"

void KSideChainFilter::Store(KXmlNode& node, const KStoreContext& context, bool withBandLimits) {
    kstore::Flag(node, context, "EnabledSideChain", enabled, false);
    if (withBandLimits) {
        kstore::Double(node, context, "SideChainMinF", minimumFrequency, 20.0);
        kstore::Double(node, context, "SideChainMaxF", maximumFrequency, 20000.0);
        kstore::Double(node, context, "SideChainResonance", resonance, kDefaultResonance);
        kstore::Double(node, context, "SideChainMaxQ", highPassQ, 0.5);
        kstore::Double(node, context, "SideChainGain", gain, 1.0);
    }
    kstore::Flag(node, context, "DynamicsPsychoAcousticPrefiltering", psychoAcoustic, false);
    kstore::Flag(node, context, "DynamicsPsychoAcousticPrefilteringITU1770", kWeighting, false);
    kstore::Flag(node, context, "ThreePhaseFiltering", threePhase, false);
    kstore::Flag(node, context, "SideChainEqEnabled", eqEnabled, false);
    if (eqEnabled) {
        eq_.Store(*node.GetOrAddSubItem(KString("SideChainEq")), context);
        if (!context.IsStoring()) eqChanged_ = true;
    }
}
