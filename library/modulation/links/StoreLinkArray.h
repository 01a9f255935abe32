#pragma once
// StoreLinkArray: a list of parameter links as one child element per link.
// Storing appends one element named elementName per link, in list order, and
// removes nothing. Loading turns every child whose name equals elementName
// (letter case ignored), in document order, into one new link appended to
// the list; other children are skipped. A link that fails to read (its
// store throws) is not added and is freed; those read before it stay, and
// the exception passes on. Takes no lock: the callers hold the owner's.
//
// create() gives a new, prepared link; storeElement(link, node, context)
// stores one link element in either direction.
#include <memory>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "modulation/links/ParameterLink.h"

template <class Create, class StoreElement>
void StoreLinkArray(KXmlNode& node, const KStoreContext& context, std::vector<std::unique_ptr<ParameterLink>>& list,
                    const KString& elementName, bool clearFirst, Create create, StoreElement storeElement) {
    KStoreContext childContext;
    childContext.flags = context.flags & 3u;
    if (context.IsStoring()) {
        for (auto& link : list) storeElement(*link, *node.AddSubItem(elementName), childContext);
        return;
    }
    if (clearFirst) list.clear();
    for (KXmlNode* child = node.GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (child->GetName().CompareNoCase(0, elementName) != 0) continue;
        std::unique_ptr<ParameterLink> link = create();
        storeElement(*link, *child, childContext);
        list.push_back(std::move(link));
    }
}
