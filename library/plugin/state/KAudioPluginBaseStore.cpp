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
    group.Store(node, local, false);
    for (int32_t j = first + 1; j < GetParameterCount(); ++j) {
        KParameter* q = GetParameter(j);
        if (q->HasFlagE(KParameter::kSectionStart)) {
            const int32_t type = q->GetType();
            if (type == KParameterBase::kForeign) break;
            if (type == KParameterBase::kGroup &&
                (static_cast<KParameterGroup*>(q)->GetGroupFlags() & KParameterGroup::kNestedGroup) == 0)
                break;
        }
        q->Store(node, local, false);
    }
    if (!context.IsStoring()) MarkParametersChanged();
    return true;
}
