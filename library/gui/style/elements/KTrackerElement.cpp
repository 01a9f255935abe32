// Reading, laying out and painting slider elements.
#include "gui/style/elements/KTrackerElement.h"

#include "gui/controls/KControl.h"
#include "gui/controls/values/KParameterControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/style/KStyle.h"
#include "gui/style/elements/KElementSets.h"
#include "gui/style/images/KStyleAttributes.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

int32_t TrackerStepAt(int32_t start, int32_t length, double value) {
    return start + TruncateElementValue(length * value);
}

}  // namespace

void KTrackerElement::Clear() {
    ClearStateImageSet(image);
    ClearStateImageSet(selector);
    ClearStateImageSet(valueButton);
    ClearStateImageSet(pointer);
}

void KTrackerElement::Read(KXmlNode& node, KStyle& style) {
    image.Read(*node.GetOrAddSubItem(KString("image")), style, 0);
    selector.Read(*node.GetOrAddSubItem(KString("selector")), style, 0);
    selectorOverlay = AttributeInteger(node, "selectoroverlay", 0);
    borderSize = LimitElementPixels(AttributeInteger(node, "bordersize", 0));
    valueBorderSize = LimitElementPixels(AttributeInteger(node, "valuebordersize", 0));
    enableValueButton = static_cast<uint8_t>(AttributeInteger(node, "enablevaluebutton", 0));
    if (enableValueButton) {
        valueButton.Read(*node.GetOrAddSubItem(KString("valuebutton")), style, 0);
        WidenValueButton(valueButton, style);
    }
    enablePointer = static_cast<uint8_t>(AttributeInteger(node, "enablepointer", 0));
    if (enablePointer) {
        resizePointerX = AttributeInteger(node, "resizepointerx", 1);
        resizePointerY = AttributeInteger(node, "resizepointery", 1);
        pointer.Read(*node.GetOrAddSubItem(KString("pointer")), style, 0);
    }
}

void KTrackerElement::Layout(KControl* control, KRect& rect, KSize& pointerSize, KRect& valueButtonRect, int32_t& start,
                             int32_t& end, bool showValueButton) const {
    valueButtonRect = KRect::Empty();
    if (showValueButton && enableValueButton) {
        const KStateRectangle& button = valueButton.images[kStateNormal].rectangle;
        if (vertical) {
            const KStyleInterface* style = control ? control->GetWindowStyle() : nullptr;
            const int32_t least = style ? style->ToPixelsY(16) : 16;
            const int32_t bh = std::max(LimitElementPixels(button.height), least);
            valueButtonRect = rect;
            valueButtonRect.top = rect.bottom - bh;
            rect.bottom = rect.bottom - bh - 1;
        } else {
            const int32_t bw = LimitElementPixels(button.width);
            // A button that would leave less than about a third of the
            // slider for the track is left out.
            if (!(1.3 * bw > static_cast<double>(rect.right - rect.left + 1))) {
                valueButtonRect = rect;
                valueButtonRect.left = rect.right - bw;
                rect.right = rect.right - bw - 1;
            }
        }
    }
    if (vertical) {
        rect.top += borderSize;
        rect.bottom -= borderSize;
        start = rect.bottom;
        end = rect.top;
    } else {
        rect.left += borderSize;
        rect.right -= borderSize;
        start = rect.left;
        end = rect.right;
    }
    pointerSize = KSize{0, 0};
    if (enablePointer) {
        const KStateRectangle& p = pointer.images[kStateNormal].rectangle;
        int32_t pw = LimitElementPixels(p.width), ph = LimitElementPixels(p.height);
        if (vertical) {
            const int32_t tw = rect.right - rect.left + 1;
            if (resizePointerX && tw > pw) {
                if (resizePointerY && pw > 0)
                    ph = LimitElementPixels(static_cast<int32_t>((int64_t{ph + 1} * tw - 1) / pw));
                pw = tw;
            }
            start -= ph / 2;
            end += ph / 2;
        } else {
            const int32_t th = rect.bottom - rect.top + 1;
            if (resizePointerY && th > ph) {
                if (resizePointerX && ph > 0)
                    pw = LimitElementPixels(static_cast<int32_t>((int64_t{pw + 1} * th - 1) / ph));
                ph = th;
            }
            start += pw / 2;
            end -= pw / 2;
        }
        pointerSize = KSize{pw, ph};
    }
    if (vertical) {
        start -= valueBorderSize;
        end += valueBorderSize;
    } else {
        start += valueBorderSize;
        end -= valueBorderSize;
    }
}

bool KTrackerElement::Paint(KControl* control, KDrawer& drawer, double fromValue, double toValue, const KRect& area,
                            uint8_t paintState, bool showValueButton) {
    const KRect saved = drawer.GetClipRect();
    KRect r = area;
    KSize p;
    KRect b;
    int32_t start = 0, end = 0;
    Layout(control, r, p, b, start, end, showValueButton);
    int32_t lo = vertical ? r.top : r.left;
    int32_t hi = vertical ? r.bottom : r.right;
    if (!b.IsEmpty()) valueButton.Paint(control, drawer, b, paintState, 1);
    const int32_t length = end - start - 1;
    const bool hasFrom = fromValue != kTrackerNoValue, hasTo = toValue != kTrackerNoValue;
    if (vertical) {
        if (hasFrom) hi = TrackerStepAt(start, length, fromValue);
        if (hasTo) lo = TrackerStepAt(start, length, toValue);
    } else {
        if (hasFrom) lo = TrackerStepAt(start, length, fromValue);
        if (hasTo) hi = TrackerStepAt(start, length, toValue);
    }
    if (enablePointer && resizePointerY == 0) {
        // The track keeps its own thickness, centred across the slider.
        const KStateRectangle& track = image.images[kStateNormal].rectangle;
        if (vertical) {
            const int32_t tw = LimitElementPixels(track.width);
            r.left = (r.left + r.right - tw + 1) / 2;
            r.right = r.left + tw - 1;
        } else {
            const int32_t th = LimitElementPixels(track.height);
            r.top = (r.top + r.bottom - th + 1) / 2;
            r.bottom = r.top + th - 1;
        }
    }
    auto paintClipped = [&](KStateImageSet& set, const KRect& part) {
        const KRect clip = part.Intersected(saved);
        if (clip.IsEmpty()) return;
        drawer.SetClipRect(clip);
        set.Paint(control, drawer, r, paintState, 1);
        drawer.SetClipRect(saved);
    };
    const KRect span = vertical ? KRect{r.left, lo, r.right, hi} : KRect{lo, r.top, hi, r.bottom};
    if (selectorOverlay != 0) {
        image.Paint(control, drawer, r, paintState, 1);
    } else if (vertical) {
        paintClipped(image, KRect{r.left, hi + 1, r.right, r.bottom});
        paintClipped(image, KRect{r.left, r.top, r.right, lo - 1});
    } else {
        paintClipped(image, KRect{r.left, r.top, lo - 1, r.bottom});
        paintClipped(image, KRect{hi + 1, r.top, r.right, r.bottom});
    }
    paintClipped(selector, span);
    drawer.SetClipRect(saved);

    if (!enablePointer || !control || control->GetControlType() == kControlTypeProgressBar) return true;
    control->PaintContent(drawer);
    auto* parameterControl = dynamic_cast<KParameterControl*>(control);
    const int32_t pw = LimitElementPixels(p.width), ph = LimitElementPixels(p.height);
    auto pointerAt = [&](int32_t along) {
        KRect q;
        if (vertical) {
            q.left = (r.left + r.right - pw + 1) / 2;
            q.top = along - ph / 2;
        } else {
            q.top = (r.top + r.bottom - ph + 1) / 2;
            q.left = along - pw / 2;
        }
        q.right = q.left + pw - 1;
        q.bottom = q.top + ph - 1;
        pointer.Paint(control, drawer, q, paintState, 1);
    };
    if (parameterControl && parameterControl->GetValue()) {
        pointerAt(vertical ? lo : hi);
        if (parameterControl->GetMaxValue()) pointerAt(vertical ? hi : lo);
    }
    return false;
}

double KTrackerElement::ValueAt(KControl* control, int32_t position, bool showValueButton) const {
    const KSize size = control->GetEffectiveSize();
    KRect r{0, 0, size.width - 1, size.height - 1};
    KSize p;
    KRect b;
    int32_t start = 0, end = 0;
    Layout(control, r, p, b, start, end, showValueButton);
    // A track without length has no value positions (the division would give
    // no number).
    if (end == start) return 0.0;
    return static_cast<double>(position - start) / static_cast<double>(end - start);
}

KRect KTrackerElement::ThumbRect(KControl* control, bool showValueButton) const {
    const KSize size = control->GetEffectiveSize();
    KRect r{0, 0, size.width - 1, size.height - 1};
    KSize p;
    KRect b;
    int32_t start = 0, end = 0;
    Layout(control, r, p, b, start, end, showValueButton);
    return b;
}
