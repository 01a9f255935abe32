#include "modulation/controllers/KMIDIController.h"

#include <algorithm>

#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/controllers/ControllerStoreSupport.h"
#include "modulation/controllers/KControllerSources.h"

using controllerstore::Numbered;

KMIDIController::KMIDIController(KAudioPluginBase& owner, int32_t index)
    : owner_(owner), controller_(controllersource::Names(), controllersource::kCount) {
    const int32_t n = index + 1;
    enabled_.Define(nullptr, Numbered(n, "Enabled"), KString("~"), KString(), false, 0, false);
    invert_.Define(nullptr, Numbered(n, "Invert"), KString("~"), KString(), false, 0, false);
    controllerstore::DefineUnit(value_, n, "Value", 0.0);
    controllerstore::DefineUnit(maxValue_, n, "MaxValue", 1.0);
    controllerstore::DefineUnit(range_, n, "Range", 1.0);
    value_.Bind(&owner_, &target_);
    maxValue_.Bind(&owner_, &target_);
    controller_.Define(nullptr, Numbered(n, "Controller"), KString("~"), KString(), controllersource::kDefaultSource);
    controller_.SetFlagA(KParameter::kPublic, false);
}

void KMIDIController::Reset() {
    target_ = -1;
    parameterName_ = KString();
    enabled_.Set(false);
    invert_.Set(false);
    value_.Value().Set(0.0);
    maxValue_.Value().Set(1.0);
    range_.Value().Set(1.0);
    for (KParameterDouble* p : {static_cast<KParameterDouble*>(&value_), static_cast<KParameterDouble*>(&maxValue_),
                                static_cast<KParameterDouble*>(&range_)}) {
        p->SyncProcessingValue();
    }
    controller_.Value().Set(controllersource::kDefaultSource);
    channel = 0;
    fullRange = kDefaultFullRange;
    interpolated = true;
    trigger = false;
    toggle = false;
    lastSwitch = false;
}

int32_t KMIDIController::ResolvedSource(const int32_t (&mainTable)[16]) const {
    const int32_t source = std::clamp(controller_.Value().Get(), 0, controllersource::kCount - 1);
    return source >= controllersource::kFirstMain ? mainTable[source - controllersource::kFirstMain] : source;
}

void KMIDIController::ResolveTarget() { target_ = controllerstore::Resolve(owner_, parameterName_); }

void KMIDIController::Store(KXmlNode& node, const KStoreContext& context) {
    const bool storing = context.IsStoring();
    if (!controllerstore::StoreHead(node, context, enabled_, parameterName_, value_, maxValue_)) {
        Reset();
        return;
    }
    range_.StoreAs(node, context, KString("Range"), 1.0);
    invert_.StoreAs(node, context, KString("Invert"), false);
    kstore::Integer(node, context, KXmlName("Channel"), channel, 0);
    int32_t source = controller_.Value().Get();
    kstore::Integer(node, context, KXmlName("Controller"), source, controllersource::kDefaultSource);
    kstore::Integer(node, context, KXmlName("FullRange"), fullRange, kDefaultFullRange);
    kstore::Flag(node, context, KXmlName("Interpolated"), interpolated, true);
    kstore::Flag(node, context, KXmlName("Trigger"), trigger, false);
    kstore::Flag(node, context, KXmlName("Toggle"), toggle, false);
    if (storing) return;
    // Stored numbers index the source table and the main table: keep them in it.
    controller_.Value().Set(std::clamp(source, 0, controllersource::kCount - 1));
    target_ = controllerstore::Resolve(owner_, parameterName_);
}
