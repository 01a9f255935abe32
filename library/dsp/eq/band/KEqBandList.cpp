#include "dsp/eq/band/KEqBandList.h"

#include "core/text/comparison/KStringCompare.h"
#include "io/xml/KXmlNode.h"

namespace {
void ClampInPlace(double& v, double lo, double hi) {
    if (!(v >= lo))
        v = lo;
    else if (v > hi)
        v = hi;
}
}  // namespace

void KEqBandList::StoreList(KXmlNode& node, const KStoreContext& context, const char* itemName, bool clear) {
    KStoreContext child;
    child.flags = context.flags & 3u;
    if (context.IsStoring()) {
        for (auto& band : bands) band->Store(*node.AddSubItem(KString::FromLatin1(itemName)), child);
        return;
    }
    if (clear) bands.clear();
    for (KXmlNode* item = node.GetFirstChild(); item != nullptr; item = item->GetNextSibling()) {
        if (CompareTextNoCase(item->GetName().ToLatin1().c_str(), itemName) != 0) continue;
        auto band = std::make_unique<KEqBand>(variant);
        band->Store(*item, child);
        bands.push_back(std::move(band));
    }
}

void KEqBandList::StoreGraphState(KXmlNode& node, const KStoreContext& context) {
    StoreList(node, context, "point", true);
    if (context.IsStoring()) return;
    for (auto& band : bands) {
        ClampInPlace(band->x, minX, maxX);
        ClampInPlace(band->y, minY, maxY);
    }
}
