#include "gui/controls/lists/KScrollList.h"

#include "gui/controls/KLayout.h"
#include "io/xml/KXmlNode.h"

KScrollList::KScrollList(KControl* parent, const KString& name) : KControl(parent, name) {
    scrollBar_ = new KScrollBar(this, KString("VScrollBar"), KScrollBar::kVertical, 0, 100, 0, 10);
    auto* side = new KSideLayout(this, 1);
    side->AddControl(scrollBar_);
}

KScrollList::KScrollList(const KScrollList& source, KControl* parent)
    : KControl(source, parent),
      rowHeightEstimate_(source.rowHeightEstimate_),
      scrollBar_(dynamic_cast<KScrollBar*>(CopiedCounterpart(source, source.scrollBar_))),
      listFlags_(source.listFlags_),
      checkBoxSize_(source.checkBoxSize_),
      checkSpacing_(source.checkSpacing_),
      minVisibleRows_(source.minVisibleRows_),
      itemHeight_(source.itemHeight_) {}

void KScrollList::ReadProperties(KXmlNode& node) {
    KControl::ReadProperties(node);
    if (node.HasAttribute(KXmlName("itemchecks"))) SetShowsItemChecks(node.GetAttribute().GetBool() != 0);
    if (node.HasAttribute(KXmlName("itemheight"))) itemHeight_ = node.GetAttribute().GetInteger();
    if (node.HasAttribute(KXmlName("minvisiblerows"))) minVisibleRows_ = node.GetAttribute().GetInteger();
}
