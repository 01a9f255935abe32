#include "modules/parameters/KPanelGroup.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

void KPanelGroup::Store(KXmlNode& node, const KStoreContext& context, bool force) {
    KParameterGroup::Store(node, context, force);
    if (!TakesPartInStore(node)) return;
    const bool storing = context.IsStoring();
    KString name = storing ? GetStoreName(true, force) : ReadName(context, force);
    name.Append(KString("Collapsed"));
    const KXmlName key(name);
    if (storing) {
        if (!collapsed_ && !collapsedByDefault_) return;
        KVariant v;
        v.SetInteger(collapsed_ ? 1 : 0);
        node.SetAttribute(key, v);
        return;
    }
    // A preset never changes how the panel is shown.
    if ((node.GetRootFlags() & KXmlNode::kFlagPreset) != 0) return;
    collapsed_ = node.HasAttribute(key) ? node.GetAttribute().GetInteger() != 0 : collapsedByDefault_;
}
