#include "plugin/values/base/KValue.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

void KValue::Store(KXmlNode& node, const KStoreContext& context) {
    const KXmlName key(name_);
    if (context.IsStoring()) {
        if (!IsDefault()) {
            KVariant v;
            v.SetText(GetValueText());
            node.SetAttribute(key, v);
        }
    } else if (node.HasAttribute(key)) {
        SetValueText(node.GetAttribute().GetString());
    } else {
        ResetToDefault();
    }
}

void KValue::LoadId(KXmlNode& node) {
    if (node.HasAttribute("id")) name_ = node.GetAttribute().GetString();
}
