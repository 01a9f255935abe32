// The ADSR's settings store, its presets and their post-processing after a
// preset randomizer.
#include <algorithm>
#include <cmath>

#include "core/containers/KKeywordTable.h"
#include "core/math/KSharedRandom.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"
#include "modulation/generator/KSignalGenerator.h"
#include "modulation/modulators/adsr/KADSR.h"
#include "modulation/modulators/adsr/KADSRSync.h"

namespace {

const KKeywordTable<kADSRStageSyncCount> kStageSyncTable(kADSRStageSyncNames);
const KKeywordTable<kADSRTremoloSyncCount> kTremoloSyncTable(kADSRTremoloSyncNames);

}  // namespace

void KADSR::Store(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    // A stored number is outside input: one that is not finite reads as its
    // default, the others are kept inside the range of their parameter.
    auto number = [&](const KXmlName& key, KADSRValue which) {
        const size_t k = Index(which);
        double value = stored_[k];
        kstore::Double(node, context, key, value, kDefaults[k]);
        if (!writing) stored_[k] = std::isfinite(value) ? std::clamp(value, kMinimum[k], kMaximum[k]) : kDefaults[k];
    };
    auto flag = [&](const KXmlName& key, bool& value, bool defaultValue) {
        kstore::Flag(node, context, key, value, defaultValue);
    };

    number(KXmlName("Attack"), KADSRValue::Attack);
    number(KXmlName("Release"), KADSRValue::Release);
    flag(KXmlName("CustomShape"), customShape_, false);
    flag(KXmlName("ImmediateRelease"), immediateRelease_, true);
    if (customShape_) {
        attackCurve_.Store(*node.GetOrAddSubItem(KString("EnvelopeAttack")), context, true);
        releaseCurve_.Store(*node.GetOrAddSubItem(KString("EnvelopeRelease")), context, true);
    } else {
        number(KXmlName("Delay"), KADSRValue::Delay);
        number(KXmlName("Hold"), KADSRValue::Hold);
        number(KXmlName("HoldLevel"), KADSRValue::HoldLevel);
        number(KXmlName("Decay"), KADSRValue::Decay);
        number(KXmlName("AttackShape"), KADSRValue::AttackShape);
        number(KXmlName("DecayShape"), KADSRValue::DecayShape);
        number(KXmlName("ReleaseShape"), KADSRValue::ReleaseShape);
        number(KXmlName("Sustain"), KADSRValue::Sustain);
        number(KXmlName("Smoothing"), KADSRValue::Smoothing);
        if (!writing) ResetDrawnCurves();
    }
    number(KXmlName("Tremolo"), KADSRValue::Tremolo);
    number(KXmlName("TremoloRate"), KADSRValue::TremoloRate);
    number(KXmlName("TremoloFadeIn"), KADSRValue::TremoloFadeIn);
    flag(KXmlName("TremoloInDecayStage"), tremoloInDecay_, false);
    flag(KXmlName("TremoloInReleaseStage"), tremoloInRelease_, false);
    flag(KXmlName("TremoloRandomPhase"), tremoloRandomPhase_, false);
    flag(KXmlName("TremoloBySustain"), tremoloBySustain_, false);
    kstore::Enumeration(node, context, KXmlName("TempoSync"), tremoloSync_, 0, kTremoloSyncTable);
    kstore::Enumeration(node, context, KXmlName("ADSRTempoSync"), stageSync_, 0, kStageSyncTable);

    EnsureGenerator();
    KXmlNode* shape = node.GetOrAddSubItem(KString("TremoloShape"));
    generator_->Store(*shape, context);
    if (shape->Attributes().Count() == 0 && shape->GetChildCount() == 0) shape->Delete();

    working_ = stored_;
    currentPreset_.Store(node, context);
    if (!writing) {
        changed_ = true;
        Update();
        FireValueEvents();
    }
}

bool KADSR::SavePreset(KXmlNode& node, int32_t count, bool silent, const KString& name) {
    if (!KPresetObject::SavePreset(node, count, silent, name)) return false;
    KStoreContext writing;
    writing.flags = 1;
    Store(node, writing);
    return true;
}

bool KADSR::LoadPreset(KXmlNode& node) {
    Store(node, KStoreContext{});
    return true;
}

void KADSR::AfterRandomize() {
    if (SharedRandom::Next() % 3 == 0) return;
    stored_[Index(KADSRValue::Tremolo)] = 0.0;
    working_[Index(KADSRValue::Tremolo)] = 0.0;
    shared_.tremoloOn = false;
    KEventPayload payload{nullptr, this};
    ValueEvent(KADSRValue::Tremolo).ExecuteImmediately(&payload);
}
