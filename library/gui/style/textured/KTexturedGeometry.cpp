// The textured style's measuring answers: borders from the control type
// table, caption heights from the caption elements, and the content and
// outer sizes of the controls whose pictures set their own proportions
// (knobs, sliders with a value button, buttons, scroll bars, progress bars).
// The style operations of the caption bar, the sliders and the item
// painters forward to the look elements.
#include "gui/controls/KControl.h"
#include "gui/controls/values/KParameterControl.h"
#include "gui/controls/values/KTracker.h"
#include "gui/style/elements/KCaptionButtonBar.h"
#include "gui/style/textured/KTexturedElements.h"
#include "gui/style/textured/KTexturedStyle.h"

#include <algorithm>

namespace {

bool ShowsValueButton(const KControl* control) {
    const auto* tracker = dynamic_cast<const KTracker*>(control);
    return tracker && (tracker->GetOptions() & 0x20u) != 0;
}

}  // namespace

KCaptionElement* KTexturedStyle::GetCaptionElement(int32_t controlType, int32_t captionType) {
    KTexturedElements& e = *elements_;
    KFrameElement* frame = nullptr;
    switch (controlType) {
    case kControlTypeWindow: frame = &e.frames[kFrameWindow]; break;
    case kControlTypePanel: frame = &e.frames[kFramePanel]; break;
    case kControlTypeControl: frame = &e.frames[kFrameControl]; break;
    case kControlTypeDisplay: frame = e.displayInUse; break;
    case kControlTypeEditor: frame = e.editorInUse; break;
    case kControlTypeEdit: frame = &e.frames[kFrameEdit]; break;
    case kControlTypeMenu: frame = &e.frames[kFrameMenu]; break;
    default: return nullptr;
    }
    return frame ? frame->CaptionOf(captionType) : nullptr;
}

int32_t KTexturedStyle::GetCaptionHeight(int32_t controlType, int32_t captionType, bool withoutTopBorder) {
    const KCaptionElement* caption = GetCaptionElement(controlType, captionType);
    if (!caption) return 0;
    return caption->captionHeight + (withoutTopBorder ? 0 : caption->topBorder);
}

int32_t KTexturedStyle::KnobPictureExtent(const KKnobElement& element) const {
    const KStateImage& normal = element.image.images[kStateNormal];
    if (normal.entries.Count() == 0) return 0;
    // The entry's size as the document gives it (its bitmap may have been
    // resampled to the display already).
    const int32_t o = std::max(1, normal.entries[0]->layout.oversampling);
    const int32_t s = normal.knob.value != nullptr ? normal.firstEntrySize.width : normal.firstEntrySize.height;
    return ToPixelsY(s / o);
}

void KTexturedStyle::GetInnerRects(KControl* control, KRect& frame, KRect& client) {
    KTexturedElements& e = *elements_;
    const int32_t type = control->GetControlType();
    const KControlTypeEntry& entry = GetControlTypeEntry(type);
    KPoint offset{entry.contentOffsetX, entry.contentOffsetY};
    bool done = false;
    if ((type == kControlTypeTracker && e.tracker.enableValueButton) ||
        (type == kControlTypeVerticalTracker && e.vtracker.enableValueButton)) {
        if (ShowsValueButton(control)) {
            const KRect thumb =
                type == kControlTypeTracker ? GetTrackerThumbRect(control) : GetVTrackerThumbRect(control);
            if (thumb.right >= thumb.left && thumb.bottom >= thumb.top) {
                frame = client = thumb;
                done = true;
            }
        }
    } else if (type == kControlTypeRotator || type == kControlTypeKnob) {
        const KKnobElement& element = e.knobs[type == kControlTypeKnob ? kKnobKnob : kKnobRotator];
        const int32_t extent = KnobPictureExtent(element);
        const KSize size = control->GetEffectiveSize();
        const int32_t d = (size.height - extent) / 2;
        const KSize b = BorderOf(control, 0);
        const int32_t bx = ToPixelsX(b.width);
        const int32_t by = ToPixelsY(b.height);
        frame =
            KRect{bx + (element.enableValueButton ? extent - 1 : 0), d + by, size.width - 1 - bx, extent + d - 1 - by};
        client = frame;
        done = true;
    } else if ((type == kControlTypeButton || type == kControlTypeCaptionButton) &&
               (control->GetPaintState() & kPaintClicked) != 0) {
        const KButtonElement& button = type == kControlTypeButton ? e.button : e.captionButton;
        offset.x += button.contentMoveX;
        offset.y += button.contentMoveY;
    }
    if (!done) KStyle::GetInnerRects(control, frame, client);
    frame = frame.Moved(offset.x, offset.y);
    client = client.Moved(offset.x, offset.y);
}

KSize KTexturedStyle::GetCollapsedSize(KControl* control) {
    const KCaptionElement* caption = GetCaptionElement(control->GetControlType(), control->GetCaptionType());
    const KSize b = BorderOf(control, 1);
    if (!caption) return KSize{0, 2 * b.height};
    const int32_t height = caption->captionHeight + (caption->backgroundUnderCaption ? 0 : b.height);
    int32_t width = 0;
    if (const KCaptionButtonBar* bar = KCaptionButtonBar::Find(control); bar && bar->captionBar)
        width = bar->captionBar->GetMinimalWidth();
    return KSize{width, height};
}

KSize KTexturedStyle::GetOuterSize(KControl* control, KSize inner, int32_t borderKind) {
    KTexturedElements& e = *elements_;
    const int32_t type = control->GetControlType();
    switch (type) {
    case kControlTypeRotator:
    case kControlTypeKnob: {
        const KKnobElement& element = e.knobs[type == kControlTypeKnob ? kKnobKnob : kKnobRotator];
        const int32_t extent = KnobPictureExtent(element);
        const KSize b = BorderOf(control, 0);
        const int32_t bx = ToPixelsX(b.width);
        const int32_t by = ToPixelsY(b.height);
        const int32_t width =
            element.enableValueButton ? extent + inner.width + 2 * bx : std::max(extent, inner.width + 2 * bx);
        return KSize{width, std::max(extent, inner.height + 2 * by)};
    }
    case kControlTypeHorizontalScrollBar:
    case kControlTypeVerticalScrollBar: {
        const KScrollBarElement& element = type == kControlTypeHorizontalScrollBar ? e.hscrollBar : e.vscrollBar;
        const KStateImage& normal = element.image.images[kStateNormal];
        const int32_t w = normal.rectangle.width;
        const int32_t h = normal.knob.value != nullptr ? w : normal.rectangle.height;
        const int32_t z = element.scrollBarSize;
        return KSize{std::max({inner.width, w, z}), std::max({inner.height, h, z})};
    }
    case kControlTypeProgressBar: {
        const KStateImage& normal = e.progressBar.image.images[kStateNormal];
        const int32_t w = normal.rectangle.width;
        const int32_t h = normal.knob.value != nullptr ? w : normal.rectangle.height;
        const KSize base = KStyle::GetOuterSize(control, inner, borderKind);
        const KSize b = BorderOf(control, borderKind);
        return KSize{std::max(inner.width + 2 * b.width, w), std::max(base.height, h)};
    }
    default: return KStyle::GetOuterSize(control, inner, borderKind);
    }
}

// ---- forwarded to the elements

void KTexturedStyle::PrepareControl(KControl* control) {
    if (!control) return;
    PrepareCaptionBar(*this, control, GetCaptionElement(control->GetControlType(), control->GetCaptionType()));
}

void KTexturedStyle::ReleaseControl(KControl* control) {
    if (control) ReleaseCaptionBar(control);
}

KControl* KTexturedStyle::GetCaptionButton(KControl* /*window*/, void* captionItem) {
    return FindCaptionButton(static_cast<const KControlItem*>(captionItem));
}

double KTexturedStyle::GetTrackerValueAt(KControl* tracker, int32_t position) {
    KTrackerElement& element =
        tracker->GetControlType() == kControlTypeVerticalTracker ? elements_->vtracker : elements_->tracker;
    return element.ValueAt(tracker, position, ShowsValueButton(tracker));
}

KRect KTexturedStyle::GetTrackerThumbRect(KControl* tracker) {
    return elements_->tracker.ThumbRect(tracker, ShowsValueButton(tracker));
}

KRect KTexturedStyle::GetVTrackerThumbRect(KControl* tracker) {
    return elements_->vtracker.ThumbRect(tracker, ShowsValueButton(tracker));
}

KSize KTexturedStyle::MeasureValueText(KControl* knob) {
    auto* control = dynamic_cast<KParameterControl*>(knob);
    if (!control) return KSize{0, 0};
    int32_t width = 0;
    int32_t height = 0;
    elements_->KnobFor(knob->GetControlType() == kControlTypeKnob, knob->GetInheritedControlType())
        .MeasureTexts(control, width, height);
    return KSize{width, height};
}

void KTexturedStyle::HandleScrollBarMouse(KControl* scrollBar, KInputEvent& event) {
    elements_->items.HandleScrollBarMouse(scrollBar, event);
}

int32_t KTexturedStyle::HitTestScrollBar(KControl* scrollBar, KPoint point) {
    return elements_->items.HitTestScrollBar(scrollBar, point);
}

void KTexturedStyle::PaintCheckMark(KControl*, KDrawer& drawer, int32_t checkState, const KRect& rect) {
    elements_->items.PaintCheckMark(drawer, checkState, rect);
}

void KTexturedStyle::PaintItemBackground(KControl* control, KDrawer& drawer, const KRect& rect, uint32_t itemFlags,
                                         bool current) {
    elements_->items.PaintItemBackground(control, drawer, rect, itemFlags, current);
}

void KTexturedStyle::PaintTreeExpander(KControl* control, KDrawer& drawer, const KRect& box, int32_t cx, int32_t cy,
                                       bool open) {
    elements_->items.PaintTreeExpander(control, drawer, box, cx, cy, open);
}

void KTexturedStyle::PaintTreeLine(KControl* control, KDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    elements_->items.PaintTreeLine(control, drawer, x1, y1, x2, y2);
}

void KTexturedStyle::PaintTab(KControl* control, KDrawer& drawer, const KRect& rect, bool selected) {
    elements_->items.PaintTab(control, drawer, rect, selected);
}

void KTexturedStyle::PaintMenuBarItem(KControl* control, KDrawer& drawer, const KRect& rect, bool selected,
                                      bool enabled) {
    elements_->items.PaintMenuBarItem(control, drawer, rect, selected, enabled);
}

void KTexturedStyle::PaintSplitter(KControl* control, KDrawer& drawer, const KRect& rect, int32_t kind, bool pressed) {
    elements_->items.PaintSplitter(control, drawer, rect, kind, pressed);
}
