// The list element and the textured style's item painters.
#include "gui/style/elements/KStyleListElement.h"

#include "gui/controls/KControl.h"
#include "gui/controls/lists/KScrollBar.h"
#include "gui/drawing/KDrawMode.h"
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

namespace {

// The arrow and least locator lengths of the bar's own element.
void ScrollBarArrows(const KItemLook& look, const KScrollBar& bar, int32_t& arrow, int32_t& least) {
    const bool horizontal = bar.GetControlType() == kControlTypeHorizontalScrollBar;
    arrow = horizontal ? look.hScrollArrow : look.vScrollArrow;
    least = horizontal ? look.hScrollLeast : look.vScrollLeast;
}

}  // namespace

void KItemLook::HandleScrollBarMouse(KControl* scrollBar, KInputEvent& event) const {
    auto* bar = dynamic_cast<KScrollBar*>(scrollBar);
    if (!bar) return;
    int32_t arrow = 0, least = 0;
    ScrollBarArrows(*this, *bar, arrow, least);
    bar->OnArrowMouse(event, arrow, least);
}

int32_t KItemLook::HitTestScrollBar(KControl* scrollBar, KPoint point) const {
    const auto* bar = dynamic_cast<const KScrollBar*>(scrollBar);
    if (!bar) return kCursorArrow;
    int32_t arrow = 0, least = 0;
    ScrollBarArrows(*this, *bar, arrow, least);
    return bar->GetCursorForArrows(point, arrow, least);
}

KRect KItemLook::PaintCheckMark(KDrawer& drawer, int32_t checkState, const KRect& rect) {
    KAlphaMask& mask = checkState == 2 ? checkMarks.grayed : checkState == 0 ? checkMarks.off : checkMarks.on;
    const uint8_t a = factors.Scale(checkMarks.alpha, drawer.GetPaintState());
    KColor colour = drawer.GetStyleColor(1);
    colour.SetAlpha(static_cast<uint8_t>(((colour.Alpha() + 1) * a) >> 8));
    KRect out;
    drawer.DrawBitmapFitted(out, rect, &mask, KRect{0, 0, mask.Width() - 1, mask.Height() - 1}, 0, colour,
                            KDrawMode::AlphaBlend, KSize{-1, 0});
    return out;
}

void KItemLook::PaintItemBackground(KControl* control, KDrawer& drawer, const KRect& rect, uint32_t itemFlags,
                                    bool current) {
    uint8_t state = drawer.GetPaintState();
    if ((itemFlags & kItemEnabled) == 0) state = static_cast<uint8_t>(state & ~1u);
    const bool menu = control && control->GetControlType() == kControlTypeMenu;
    KStateImageSet& selectorSet = menu ? menuSelector : listSelector;
    KStateImageSet& selectedSet = menu ? menuSelectedItem : listSelectedItem;
    bool painted = false;
    if ((itemFlags & kItemSelected) != 0) {
        selectedSet.Paint(control, drawer, rect, state, 1);
        painted = true;
    }
    if (current) {
        selectorSet.Paint(control, drawer, rect, state, 1);
        painted = true;
    }
    if (!control) return;
    if (!painted) {
        ResetInversion(control);
        return;
    }
    // The selected look decides the text colours, also under a bare selector.
    const KStateImage& chosen =
        selectedSet.images[static_cast<size_t>(selectedSet.ChooseImage(control->GetPaintState()))];
    if (chosen.ApplyInversion(control)) ResetInversion(control);
}

uint32_t KItemLook::TreeLineColor(const KControl* control) const {
    KColor line(control ? control->GetStyleColor(1) : 0xFF000000u);
    if (invertLineColor) line.SetRgb(IsDarkColor(line.argb) ? KColor(0xFFFFFFu) : KColor(0u));
    return line.argb;
}

void KItemLook::PaintTreeExpander(KControl* control, KDrawer& drawer, const KRect& box, int32_t cx, int32_t cy,
                                  bool open) const {
    const KPoint centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    const int32_t r = (box.right - box.left + 1) / 2 - 2;
    const KColor line(TreeLineColor(control));
    KColor contrast(IsDarkColor(line.argb) ? 0xFFFFFFu : 0u);
    contrast.SetAlpha(line.Alpha());
    if (open) {
        drawer.FillCircle(centre, r, contrast, KDrawMode::AlphaBlend);
        drawer.Circle(centre, r, line, KDrawMode::AlphaBlend);
        return;
    }
    drawer.FillCircle(centre, r, line, KDrawMode::AlphaBlend);
    drawer.Circle(centre, r, line, KDrawMode::AlphaBlend);
    const int32_t o = parentCrossOffset;
    const KPen pen{contrast, 1, KDrawMode::AlphaBlend};
    drawer.Line(KPoint{box.left + o, cy}, KPoint{box.right - o, cy}, pen);
    drawer.Line(KPoint{cx, box.top + o}, KPoint{cx, box.bottom - o}, pen);
}

void KItemLook::PaintTreeLine(KControl* control, KDrawer& drawer, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2) const {
    drawer.Line(KPoint{x1, y1}, KPoint{x2, y2}, KPen{KColor(TreeLineColor(control)), 1, KDrawMode::AlphaBlend});
}

void KItemLook::PaintTab(KControl* control, KDrawer& drawer, const KRect& rect, bool selected) {
    PaintListItem(tabSet, control, drawer, rect, selected, drawer.GetPaintState());
}

void KItemLook::PaintMenuBarItem(KControl* control, KDrawer& drawer, const KRect& rect, bool selected, bool enabled) {
    uint8_t state = drawer.GetPaintState();
    if (!enabled) state = static_cast<uint8_t>(state & ~1u);
    PaintListItem(menuBar, control, drawer, rect, selected, state);
}

void KItemLook::PaintSplitter(KControl* control, KDrawer& drawer, const KRect& rect, int32_t kind, bool pressed) {
    uint8_t state = drawer.GetPaintState();
    state = static_cast<uint8_t>(pressed ? state | 8u : state & ~8u);
    (kind == kSplitterColumns ? splitterV : splitterH).Paint(control, drawer, rect, state, 1);
}

void KItemLook::PaintListItem(KStyleListElement& element, KControl* control, KDrawer& drawer, const KRect& rect,
                              bool selected, uint8_t state) {
    KStateImageSet& set = selected ? element.selectedItem : element.item;
    set.Paint(control, drawer, rect, state, 1);
    if (!control) return;
    if (set.images[static_cast<size_t>(set.ChooseImage(state))].ApplyInversion(control)) ResetInversion(control);
}

void KItemLook::ResetInversion(KControl* control) {
    // The flag as the paint pass prepared it for the control.
    if (KStyleInterface* style = control->GetWindowStyle()) style->PreparePaint(control);
}
