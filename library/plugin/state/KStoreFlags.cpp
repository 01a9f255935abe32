#include "plugin/state/KStoreFlags.h"

#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"

void StoreShortNamesFlag(KXmlNode& node, KStoreContext& context) {
    const KXmlName marker(KString("#"));
    if (context.IsStoring()) {
        KVariant one;
        one.SetInt8(1);
        node.SetAttribute(marker, one);
        return;
    }
    const bool shortNames = node.HasAttribute(marker) && node.GetAttribute().GetBool() != 0;
    context.flags = shortNames ? (context.flags | kStoreFlagShortNames) : (context.flags & ~kStoreFlagShortNames);
}
