// How a textured style paints a control: the image under it decides whether
// it stands on an inverted (light) background, then its control type picks
// the element record and the element's painter draws it.
#include "gui/controls/KControl.h"
#include "gui/controls/lists/KScrollBar.h"
#include "gui/controls/values/KCheckBox.h"
#include "gui/controls/values/KTracker.h"
#include "gui/drawing/KDrawer.h"
#include "gui/style/textured/KTexturedElements.h"
#include "gui/style/textured/KTexturedStyle.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>

namespace {

// The value that stands for "no value" in a slider's pair.
constexpr double kNoSliderValue = kTrackerNoValue;

void PaintByState(KStateImageSet& set, KControl* control, KDrawer& drawer, const KRect& rect, uint8_t state) {
    set.Paint(control, drawer, rect, state, 1);
}

}  // namespace

KKnobElement& KTexturedElements::KnobFor(bool knob, int32_t inheritedType) {
    const int32_t base = knob ? 3 : 0;
    KKnobElement* plain = &knobs[knob ? kKnobKnob : kKnobRotator];
    KKnobElement* chosen = inheritedType == 5 ? knobsInUse[base + 1] : inheritedType == 4 ? knobsInUse[base] : plain;
    return chosen ? *chosen : *plain;
}

void KTexturedStyle::PreparePaint(KControl* control) {
    if (!control || control->IsExcludedFromStylePainting()) return;
    const int32_t type = control->GetControlType();
    KStateImageSet* set = nullptr;
    if (type == kControlTypeRotator || type == kControlTypeKnob)
        set = &elements_->KnobFor(type == kControlTypeKnob, control->GetInheritedControlType()).valueButton;
    else
        set = GetControlTypeEntry(type).images;
    if (!set) {
        const KControl* parent = control->GetParent();
        control->SetOnInvertedBackground(parent && parent->IsOnInvertedBackground());
        return;
    }
    const uint8_t state = control->GetPaintState();
    set->images[static_cast<size_t>(set->ChooseImage(state))].ApplyInversion(control);
}

void KTexturedStyle::PaintControl(KControl* control, KDrawer& drawer) {
    if (!control) return;
    KTexturedElements& e = *elements_;
    const KSize size = control->GetEffectiveSize();
    const KRect rect{0, 0, size.width - 1, size.height - 1};
    const uint8_t state = control->GetPaintState();
    const KStateAlphaFactors& factors = e.items.factors;
    switch (control->GetControlType()) {
    case kControlTypeSwitcher:
    case kControlTypeValue:
        if (e.valueInUse) PaintByState(*e.valueInUse, control, drawer, rect, state);
        break;
    case kControlTypeSelector:
        if (e.selectorInUse) PaintByState(*e.selectorInUse, control, drawer, rect, state);
        break;
    case kControlTypeWindow:
        e.frames[kFrameWindow].Paint(control, drawer, *this, factors, rect, state);
        PaintResizeGrip(control, drawer);
        break;
    case kControlTypePanel: e.frames[kFramePanel].Paint(control, drawer, *this, factors, rect, state); break;
    case kControlTypeControl: e.frames[kFrameControl].Paint(control, drawer, *this, factors, rect, state); break;
    case kControlTypeDisplay: e.displayInUse->Paint(control, drawer, *this, factors, rect, state); break;
    case kControlTypeEditor: e.editorInUse->Paint(control, drawer, *this, factors, rect, state); break;
    case kControlTypeEdit: e.frames[kFrameEdit].Paint(control, drawer, *this, factors, rect, state); break;
    case kControlTypeMenu: e.frames[kFrameMenu].Paint(control, drawer, *this, factors, rect, state); break;
    case kControlTypeButton: PaintByState(e.button.image, control, drawer, rect, state); break;
    case kControlTypeCaptionButton: PaintByState(e.captionButton.image, control, drawer, rect, state); break;
    case kControlTypeCheckBox: PaintCheckBox(control, drawer, rect, state); break;
    case kControlTypeTracker:
    case kControlTypeVerticalTracker: {
        double first = kNoSliderValue;
        double second = kNoSliderValue;
        uint8_t flag = 0;
        if (auto* tracker = dynamic_cast<KTracker*>(control)) {
            KRangedValue* a = tracker->GetValue();
            KRangedValue* b = tracker->GetMaxValue();
            if (a && b) {
                first = a->GetNormalized();
                second = b->GetNormalized();
            } else if (a) {
                second = a->GetNormalized();
            }
            flag = (tracker->GetOptions() >> 5) & 1u;
        }
        KTrackerElement& element = control->GetControlType() == kControlTypeTracker ? e.tracker : e.vtracker;
        element.Paint(control, drawer, first, second, rect, state, flag != 0);
        break;
    }
    case kControlTypeProgressBar: {
        double value = 0.0;
        if (auto* bar = dynamic_cast<KParameterControl*>(control); bar && bar->GetValue())
            value = bar->GetValue()->GetNormalized();
        e.progressBar.Paint(control, drawer, 0.0, value, rect, state, false);
        break;
    }
    case kControlTypeRotator:
    case kControlTypeKnob:
        if (auto* knob = dynamic_cast<KParameterControl*>(control))
            e.KnobFor(control->GetControlType() == kControlTypeKnob, control->GetInheritedControlType())
                .Paint(*this, drawer, knob, state);
        break;
    case kControlTypeHorizontalScrollBar:
    case kControlTypeVerticalScrollBar: PaintScrollBar(control, drawer, rect, state); break;
    case kControlTypeTabSet: PaintByState(e.items.tabSet.image, control, drawer, rect, state); break;
    case kControlTypeMenuBar: PaintByState(e.items.menuBar.image, control, drawer, rect, state); break;
    default: break;
    }
}

void KTexturedStyle::PaintResizeGrip(KControl* window, KDrawer& drawer) {
    if (!window->IsTopLevel() || !window->HasResizeGrip() || window->GetResizableFlags() == 0) return;
    const int32_t l = elements_->frames[kFrameWindow].body.images[kStateNormal].rectangle.lineWidth;
    const int32_t g = l >= 2 ? l : 1;
    const int32_t n = g + 1;
    const KControlTypeEntry& entry = GetControlTypeEntry(kControlTypeWindow);
    const int32_t e = std::min(entry.borderX, entry.borderY) * 15 / 10;
    const int32_t t = std::max(g + 5, e);
    const KSize size = window->GetEffectiveSize();
    const int32_t w = size.width - 1;
    const int32_t h = size.height - 1;
    drawer.FillTriangle(KPoint{w - t, h - n}, KPoint{w - n, h - n}, KPoint{w - n, h - t}, KColor(0xFF000000u),
                        KDrawMode::AlphaBlend);
}

void KTexturedStyle::PaintCheckBox(KControl* control, KDrawer& drawer, const KRect& rect, uint8_t paintState) {
    KTexturedElements& e = *elements_;
    auto* box = dynamic_cast<KCheckBox*>(control);
    KCheckElement& element = box && box->IsRadioButton() ? e.radioButton : e.checkBox;
    PaintByState(element.image, control, drawer, rect, paintState);
    const int32_t bx = element.image.borderX;
    const int32_t s = box ? box->GetState() : 0;
    // The check area of both kinds is as wide as the check box's "on" mark.
    const int32_t wOn = e.checkBox.on.images[kStateNormal].rectangle.width;
    if (const KTextLabel* label = box ? box->GetStateLabel(s) : nullptr) {
        int32_t lw = 0;
        int32_t lh = 0;
        label->Data()->GetSize(drawer, lw, lh);
        label->Data()->Paint(drawer, KRect{bx, 0, bx + std::max(lw, wOn), rect.bottom}, -1, 255);
        return;
    }
    KStateImageSet& mark = s == 2 ? element.grayed : s == 0 ? element.off : element.on;
    const KStateRectangle& normal = mark.images[kStateNormal].rectangle;
    const int32_t w = normal.width;
    const int32_t h = mark.images[kStateNormal].knob.rotation ? w : normal.height;
    const int32_t left = (wOn - w + 2 * bx + 1) / 2;
    const int32_t top = (rect.bottom + 1 - h) / 2;
    mark.Paint(control, drawer, KRect{left, top, left + w - 1, top + h - 1}, paintState, 1);
}

void KTexturedStyle::PaintScrollBar(KControl* control, KDrawer& drawer, const KRect& rect, uint8_t paintState) {
    KTexturedElements& e = *elements_;
    const bool horizontal = control->GetControlType() == kControlTypeHorizontalScrollBar;
    KScrollBarElement& element = horizontal ? e.hscrollBar : e.vscrollBar;
    bool dark = false;
    if (const KControl* parent = control->GetParent()) {
        const KColor shape(parent->GetStyleColor(1));
        dark = std::max({shape.Red(), shape.Green(), shape.Blue()}) < 128;
    }
    PaintByState(dark ? element.imageDark : element.image, control, drawer, rect, paintState);
    auto* bar = dynamic_cast<KScrollBar*>(control);
    if (!bar) return;
    const int32_t arrow = horizontal ? element.arrowSize.width : element.arrowSize.height;
    const int32_t least = horizontal ? element.locatorMinSize.width : element.locatorMinSize.height;
    const KScrollBar::Span span = bar->PlaceLocator(arrow, least);
    if (span.end < span.start) return;
    const KRect locator =
        horizontal ? KRect{span.start, 0, span.end, rect.bottom} : KRect{0, span.start, rect.right, span.end};
    PaintByState(dark ? element.locatorDark : element.locator, control, drawer, locator, paintState);
}
