#include "plugin/state/KParameterListStore.h"

#include "plugin/parameters/base/KParameter.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/state/KStoreFlags.h"

void StoreParameterList(const std::vector<KParameter*>& list, KXmlNode& node, const KStoreContext& context) {
    KStoreContext local = context;
    StoreShortNamesFlag(node, local);
    for (std::size_t i = 0; i < list.size(); ++i) {
        KParameter* parameter = list[i];
        if (parameter->HasFlagB(KParameterBase::kPersistent)) parameter->Store(node, local, false);
    }
}

bool StoreParameterSection(const std::vector<KParameter*>& list, KParameter& group, KXmlNode& node,
                           const KStoreContext& context) {
    KStoreContext local = context;
    StoreShortNamesFlag(node, local);
    std::size_t first = 0;
    while (first < list.size() && list[first] != &group) ++first;
    if (first == list.size()) return false;
    // A group that forces its section stores every member's value, defaults
    // included, under its trimmed name ("#Attack" for "#Attack1"), so that
    // the preset of one numbered group loads into any other of its kind.
    const bool forced = group.HasFlagC(KParameterBase::kSectionForced);
    const auto force = [forced](const KParameter& p) { return forced && p.HasFlagC(KParameterBase::kSectionForced); };
    group.Store(node, local, force(group));
    for (std::size_t j = first + 1; j < list.size(); ++j) {
        KParameter* q = list[j];
        if (q->HasFlagE(KParameter::kSectionStart)) {
            const int32_t type = q->GetType();
            if (type == KParameterBase::kForeign) break;
            if (type == KParameterBase::kGroup &&
                (static_cast<KParameterGroup*>(q)->GetGroupFlags() & KParameterGroup::kNestedGroup) == 0)
                break;
        }
        q->Store(node, local, force(*q));
    }
    return true;
}
