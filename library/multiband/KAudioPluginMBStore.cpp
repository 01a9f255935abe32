// The multiband plug-in's state: the crossover choice and its parameters, the
// multiband options, the band count with the band parameters, the crossover
// analyzer and every band plug-in's own state; older layouts are read too.
#include <algorithm>

#include "core/containers/KKeywordTable.h"
#include "core/errors/KGuard.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlName.h"
#include "multiband/KAudioPluginMB.h"
#include "multiband/MultibandKeywords.h"

namespace {

KXmlName Key(const char* text) { return KXmlName(KString::FromLatin1(text)); }

// A list parameter as its item text (always written); unknown text reads as fallback.
template <int32_t N>
void StoreListText(KXmlNode& node, const KStoreContext& context, const char* key, KParameterList& list,
                   const KKeywordTable<N>& table, int32_t fallback) {
    const KXmlName name = Key(key);
    if (context.IsStoring()) {
        KVariant v;
        v.SetText(KString::FromLatin1(table.Keyword(std::clamp(list.Value().Get(), 0, N - 1))));
        node.SetAttribute(name, v);
        return;
    }
    int32_t index = fallback;
    if (node.HasAttribute(name)) {
        const int32_t found = table.IndexOf(node.GetAttribute().GetString());
        if (found >= 0) index = found;
    }
    list.Value().Set(index);
}

void StoreDouble(KXmlNode& node, const KStoreContext& context, KParameterDouble& p) {
    p.StoreAs(node, context, KString(p.GetIdentifier()), p.DoubleValue().GetDefault());
}

void StoreBool(KXmlNode& node, const KStoreContext& context, KParameterBool& p) {
    p.StoreAs(node, context, KString(p.GetIdentifier()), p.GetDefault());
}

}  // namespace

void KAudioPluginMB::StoreBandCount(KXmlNode& node, const KStoreContext& context) {
    const KXmlName key = Key("BandCount");
    if (context.IsStoring()) {
        if (activeBands_ != 1) {
            KVariant v;
            v.SetInteger(activeBands_);
            node.SetAttribute(key, v);
        }
    } else {
        int32_t count = node.HasAttribute(key) ? node.GetAttribute().GetInteger() : 1;
        count = std::min({count, GetBandPluginCount(), static_cast<int32_t>(kMaxBands)});
        activeBands_ = count < 2 ? 1 : count;
    }
    for (int32_t j = 0; j < activeBands_ - 1 && j < GetCrossoverPointCount(); ++j)
        CrossoverPoint(j).StoreValue(node, context);
    for (int32_t b = 0; b < activeBands_ && b < GetBandPluginCount(); ++b) {
        StoreDouble(node, context, BandGain(b));
        StoreDouble(node, context, BandPan(b));
        StoreBool(node, context, BandMute(b));
        StoreBool(node, context, BandBypass(b));
    }
}

void KAudioPluginMB::Store(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    // A read must leave the crossover and the bands consistent with the band
    // count it brought, whatever it ends on.
    struct Rebuild {
        KAudioPluginMB& self;
        bool reading;
        ~Rebuild() {
            if (reading) self.RequestRebuild();
        }
    } rebuild{*this, !writing};
    KGuardedVoid("KAudioPluginMB::Store", [&] {
        if (GetParent() == nullptr) TopContext().loadWarnings.Clear();
        StoreListText(node, context, "CrossoverMode", crossoverSlope_, CrossoverSlopeKeywords(), 3);
        const KXmlName typeKey = Key("CrossoverType");
        if (writing || node.HasAttribute(typeKey)) {
            if (!writing && node.GetAttribute().GetString().ToUtf8() == "Disabled") {
                KVariant v;
                v.SetText(KString("Parallel"));
                node.SetAttribute(typeKey, v);
            }
            StoreListText(node, context, "CrossoverType", crossoverType_, CrossoverModeKeywords(), 0);
        } else {
            uint8_t linear = 0, fixedQ = 0, disabled = 0, level = 0;
            kstore::Flag(node, context, Key("LinearPhaseCrossover"), linear, false);
            kstore::Flag(node, context, Key("LinearPhaseCrossoverFixedQ"), fixedQ, false);
            kstore::Flag(node, context, Key("CrossoverDisabled"), disabled, false);
            kstore::Flag(node, context, Key("CrossoverLevel"), level, false);
            int32_t type = kAnalog;
            if (disabled != 0)
                type = kParallel;
            else if (level != 0)
                type = kLevel;
            else if (linear != 0)
                type = fixedQ != 0 ? kHybrid : kLinearPhase;
            crossoverType_.Value().Set(type);
            crossoverType_.Value().Validate();
        }
        kstore::Flag(node, context, Key("DryWetAffectsInputGain"), dryWetAffectsInputGain_, false);
        kstore::Flag(node, context, Key("DryWetAffectsInputPan"), dryWetAffectsInputPan_, true);
        kstore::Flag(node, context, Key("MBDryWetAffectsInputGain"), mbDryWetAffectsInputGain_,
                     (furtherOptions_ & kMBDryWetInputGainDefault) != 0);
        kstore::Flag(node, context, Key("MBDryWetAffectsOutputGain"), mbDryWetAffectsOutputGain_,
                     (furtherOptions_ & kMBDryWetOutputGainDefault) != 0);
        kstore::Flag(node, context, Key("FilterSideChain"), filterSideChain_, true);
        kstore::Flag(node, context, Key("CollapsedBandEditor"), collapsedBandEditor_, false);
        kstore::Flag(node, context, Key("CollapsedMultiBandMeters"), collapsedMeters_, true);
        for (KParameterDouble* p :
             std::initializer_list<KParameterDouble*>{&levelSlope_, &levelValue_, &spectralResolution_, &tone_,
                                                      &smoothing_, &transientResolution_, &transientRelease_})
            StoreDouble(node, context, *p);
        const KString analyzerChild("CrossoverAnalyzer2");
        if (writing || node.HasSubItem(analyzerChild)) analyzer_.Store(*node.GetOrAddSubItem(analyzerChild), context);
        if ((parameterOptions_ & kAllBands) == 0) {
            const KXmlName linkKey = Key("Link");
            if (writing) {
                KVariant v;
                v.SetBool(link_);
                node.SetAttribute(linkKey, v);
            } else if (node.HasAttribute(linkKey)) {
                link_ = node.GetAttribute().GetBool() != 0;
            }
            StoreBandCount(node, context);
        }
        const uint8_t o = parameterOptions_;
        if ((o & kDefineDryWet) != 0) {
            StoreDouble(node, context, dryWet_);
            kstore::Flag(node, context, Key("DryWet0"), dryWet0_, false);
            kstore::Flag(node, context, Key("DryWet100"), dryWet100_, false);
        }
        if ((o & kDefineDryWet2) != 0) {
            StoreDouble(node, context, dryWet2_);
            kstore::Flag(node, context, Key("DryWet20"), dryWet20_, false);
            kstore::Flag(node, context, Key("DryWet2100"), dryWet2100_, false);
        }
        if ((o & kDefineInputGain) != 0) StoreDouble(node, context, inputGain_);
        if ((o & kDefineOutputGain) != 0) StoreDouble(node, context, outputGain_);
        if ((o & kDefineTempGain) != 0) StoreDouble(node, context, tempGain_);
        if ((furtherOptions_ & kMasterMayBeOff) != 0)
            kstore::Flag(node, context, Key("MasterEnabled"), masterEnabled_, true);
        // A failing child ends the child stores only; the base store still runs.
        KGuardedVoid("KAudioPluginMB::Store", [&] {
            if (master_ != nullptr) master_->StoreChildSettings(*node.GetOrAddSubItem(KString("master")), context);
            if (writing || node.HasSubItem(KString("band0"))) {
                for (int32_t b = 0; b < activeBands_ && b < GetBandPluginCount(); ++b) {
                    KString name("band");
                    name.Append(KString::FromInteger(b));
                    bands_[static_cast<std::size_t>(b)]->StoreChildSettings(*node.GetOrAddSubItem(name), context);
                }
            } else {
                activeBands_ = 1;
                if (GetBandPluginCount() > 0) bands_[0]->StoreChildSettings(node, context);
            }
        });
        KAudioPlugin::Store(node, context);
    });
}
