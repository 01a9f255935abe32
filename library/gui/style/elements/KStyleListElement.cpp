// The list element and the textured style's item painters.
#include "gui/style/elements/KStyleListElement.h"

#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/style/KStyle.h"
#include "gui/style/elements/KElementSets.h"
#include "io/xml/KXmlNode.h"

void KStyleListElement::Clear() {
    ClearStateImageSet(image);
    ClearStateImageSet(item);
    ClearStateImageSet(selectedItem);
}

void KStyleListElement::Read(KXmlNode& node, KStyle& style) {
    image.Read(*node.GetOrAddSubItem(KString("image")), style, 0);
    item.Read(*node.GetOrAddSubItem(KString("item")), style, 0);
    selectedItem.Read(*node.GetOrAddSubItem(KString("selecteditem")), style, 0);
}

bool IsDarkColor(uint32_t colour) {
    const uint32_t r = (colour >> 16) & 0xFFu, g = (colour >> 8) & 0xFFu, b = colour & 0xFFu;
    return 19595u * r + 38469u * g + 7471u * b < 8388608u;
}

void KItemLook::HandleScrollBarMouse(KControl*, KInputEvent&) const {}
int32_t KItemLook::HitTestScrollBar(KControl*, KPoint) const { return 0; }
void KItemLook::PaintCheckMark(KDrawer&, int32_t, const KRect&) {}
void KItemLook::PaintItemBackground(KControl*, KDrawer&, const KRect&, uint32_t, bool) {}
void KItemLook::PaintTreeExpander(KControl*, KDrawer&, const KRect&, int32_t, int32_t, bool) const {}
void KItemLook::PaintTreeLine(KControl*, KDrawer&, int32_t, int32_t, int32_t, int32_t) const {}
void KItemLook::PaintTab(KControl*, KDrawer&, const KRect&, bool) {}
void KItemLook::PaintMenuBarItem(KControl*, KDrawer&, const KRect&, bool, bool) {}
void KItemLook::PaintSplitter(KControl*, KDrawer&, const KRect&, int32_t, bool) {}
uint32_t KItemLook::TreeLineColor(const KControl*) const { return 0; }
