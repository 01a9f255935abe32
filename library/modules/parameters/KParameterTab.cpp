#include "modules/parameters/KParameterTab.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

void KParameterTab::Store(KXmlNode& node, const KStoreContext& context, bool force) {
    if (!TakesPartInStore(node)) return;
    const KString4& id = GetIdentifier();
    if (id.IsEmpty() || id == KString4("~")) return;
    if (context.IsStoring()) {
        if (selectedTab_ < 1 && !force) return;
        KString name = GetStoreName(true, force);
        name.Append(KString("Tab"));
        KVariant v;
        v.SetInteger(selectedTab_);
        node.SetAttribute(KXmlName(name), v);
        return;
    }
    KString name = ReadName(context, force);
    name.Append(KString("Tab"));
    const KXmlName key(name);
    selectedTab_ = node.HasAttribute(key) ? node.GetAttribute().GetInteger() : 0;
}
