// The parameter store of the plug-in base: the short-name marker, then every
// persistent parameter of the list in order.
#include "plugin/base/KAudioPluginBase.h"
#include "plugin/parameters/base/KParameter.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/state/KStoreFlags.h"

void KAudioPluginBase::Store(KXmlNode& node, const KStoreContext& context) {
    KStoreContext local = context;
    StoreShortNamesFlag(node, local);
    // The count is read again after each parameter: a store may append some.
    for (int32_t i = 0; i < GetParameterCount(); ++i) {
        KParameter* parameter = GetParameter(i);
        if (parameter->HasFlagB(KParameterBase::kPersistent)) parameter->Store(node, local, false);
    }
    if (!context.IsStoring()) MarkParametersChanged();
}

bool KAudioPluginBase::StoreSection(KParameter& group, KXmlNode& node, const KStoreContext& context) {
    KStoreContext local = context;
    StoreShortNamesFlag(node, local);
    int32_t first = -1;
    for (int32_t i = 0; i < GetParameterCount(); ++i) {
        if (GetParameter(i) == &group) {
            first = i;
            break;
        }
    }
    if (first < 0) return false;
    // A group that forces its section stores every member's value, defaults
    // included, under its trimmed name ("#Attack" for "#Attack1"), so that
    // the preset of one numbered group loads into any other of its kind.
    const bool forced = group.HasFlagC(KParameterBase::kSectionForced);
    const auto force = [forced](const KParameter& p) { return forced && p.HasFlagC(KParameterBase::kSectionForced); };
    group.Store(node, local, force(group));
    for (int32_t j = first + 1; j < GetParameterCount(); ++j) {
        KParameter* q = GetParameter(j);
        if (q->HasFlagE(KParameter::kSectionStart)) {
            const int32_t type = q->GetType();
            if (type == KParameterBase::kForeign) break;
            if (type == KParameterBase::kGroup &&
                (static_cast<KParameterGroup*>(q)->GetGroupFlags() & KParameterGroup::kNestedGroup) == 0)
                break;
        }
        q->Store(node, local, force(*q));
    }
    if (!context.IsStoring()) MarkParametersChanged();
    return true;
}
