#include "dsp/dynamics/sidechain/KSideChainFilter.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"

void KSideChainFilter::Store(KXmlNode& node, const KStoreContext& context, bool withBandLimits) {
    kstore::Flag(node, context, KXmlKey("EnabledSideChain"), enabled, false);
    if (withBandLimits) {
        kstore::Double(node, context, KXmlKey("SideChainMinF"), minimumFrequency, 20.0);
        kstore::Double(node, context, KXmlKey("SideChainMaxF"), maximumFrequency, 20000.0);
        kstore::Double(node, context, KXmlKey("SideChainResonance"), resonance, kDefaultResonance);
        kstore::Double(node, context, KXmlKey("SideChainMaxQ"), highPassQ, 0.5);
        kstore::Double(node, context, KXmlKey("SideChainGain"), gain, 1.0);
    }
    kstore::Flag(node, context, KXmlKey("DynamicsPsychoAcousticPrefiltering"), psychoAcoustic, false);
    kstore::Flag(node, context, KXmlKey("DynamicsPsychoAcousticPrefilteringITU1770"), kWeighting, false);
    kstore::Flag(node, context, KXmlKey("ThreePhaseFiltering"), threePhase, false);
    kstore::Flag(node, context, KXmlKey("SideChainEqEnabled"), eqEnabled, false);
    if (eqEnabled) {
        eq_.Store(*node.GetOrAddSubItem(KString("SideChainEq")), context);
        if (!context.IsStoring()) eqChanged_ = true;
    }
}
