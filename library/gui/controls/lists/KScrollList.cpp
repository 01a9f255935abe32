#include "gui/controls/lists/KScrollList.h"

#include "gui/controls/KLayout.h"
#include "io/xml/KXmlNode.h"

KScrollList::KScrollList(KControl* parent, const KString& name) : KControl(parent, name) {
    scrollBar_ = new KScrollBar(this, KString("VScrollBar"), KScrollBar::kVertical, 0, 100, 0, 10);
    auto* side = new KSideLayout(this, 1);
    side->AddControl(scrollBar_);
}

void KScrollList::ReadProperties(KXmlNode& node) {
    KControl::ReadProperties(node);
    if (node.HasAttribute(KXmlName("itemchecks"))) SetShowsItemChecks(node.GetAttribute().GetBool() != 0);
    if (node.HasAttribute(KXmlName("itemheight"))) itemHeight_ = node.GetAttribute().GetInteger();
    if (node.HasAttribute(KXmlName("minvisiblerows"))) minVisibleRows_ = node.GetAttribute().GetInteger();
}
