#include "plugin/presets/KCurrentPreset.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

void KCurrentPreset::Store(KXmlNode& node, const KStoreContext& context) {
    const KXmlName idKey{KString("CurrentPresetID")};
    if (context.IsStoring()) {
        if (identifier.Length() == 0) return;
        KVariant v;
        v.SetText(identifier);
        node.SetAttribute(idKey, v);
        return;
    }
    identifier = node.HasAttribute(idKey) ? node.GetAttribute().GetString() : KString();
    const KXmlName nameKey{KString("CurrentPresetName")};
    if (node.HasAttribute(nameKey)) {
        name = node.GetAttribute().GetString();
        return;
    }
    int32_t last = -1;
    for (int32_t i = 0; i < identifier.Length(); ++i) {
        if (identifier[i] == u'~') last = i;
    }
    name = KString();
    for (int32_t i = last + 1; i < identifier.Length(); ++i) name.AppendChar(identifier[i]);
}
