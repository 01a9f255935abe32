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
constexpr double kNoSliderValue = 1.7e308;

void PaintByState(KStateImageSet& set, KControl* control, KDrawer& drawer, const KRect& rect, uint8_t state) {
    set.Paint(control, drawer, rect, state, 1);
}

}  // namespace

#ifdef VEXHOLT_STYLE_ELEMENTS
KKnobElement& KTexturedElements::KnobFor(bool knob, int32_t inheritedType) {
    const int32_t base = knob ? 3 : 0;
    KKnobElement* plain = &knobs[knob ? kKnobKnob : kKnobRotator];
    KKnobElement* chosen = inheritedType == 5 ? knobsInUse[base + 1] : inheritedType == 4 ? knobsInUse[base] : plain;
    return chosen ? *chosen : *plain;
}
#endif

void KTexturedStyle::PreparePaint(KControl* control) {
    if (!control || control->IsExcludedFromStylePainting()) return;
    const int32_t type = control->GetControlType();
    KStateImageSet* set = nullptr;
#ifdef VEXHOLT_STYLE_ELEMENTS
    if (type == kControlTypeRotator || type == kControlTypeKnob)
        set = &elements_->KnobFor(type == kControlTypeKnob, control->GetInheritedControlType()).valueButton;
    else
#endif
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
    switch (control->GetControlType()) {
    case kControlTypeSwitcher:
    case kControlTypeValue:
        if (e.valueInUse) PaintByState(*e.valueInUse, control, drawer, rect, state);
        break;
    case kControlTypeSelector:
        if (e.selectorInUse) PaintByState(*e.selectorInUse, control, drawer, rect, state);
        break;
#ifdef VEXHOLT_STYLE_ELEMENTS
    case kControlTypeWindow:
        e.frames[kFrameWindow].Paint(control, drawer, *this, rect, state);
        PaintResizeGrip(control, drawer);
        break;
    case kControlTypePanel: e.frames[kFramePanel].Paint(control, drawer, *this, rect, state); break;
    case kControlTypeControl: e.frames[kFrameControl].Paint(control, drawer, *this, rect, state); break;
    case kControlTypeDisplay: e.displayInUse->Paint(control, drawer, *this, rect, state); break;
    case kControlTypeEditor: e.editorInUse->Paint(control, drawer, *this, rect, state); break;
    case kControlTypeEdit: e.frames[kFrameEdit].Paint(control, drawer, *this, rect, state); break;
    case kControlTypeMenu: e.frames[kFrameMenu].Paint(control, drawer, *this, rect, state); break;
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
        return void(element.Paint(control, drawer, *this, first, second, rect, state, flag));
    }
    case kControlTypeProgressBar: {
        double value = 0.0;
        if (auto* bar = dynamic_cast<KParameterControl*>(control); bar && bar->GetValue())
            value = bar->GetValue()->GetNormalized();
        e.progressBar.Paint(control, drawer, *this, 0.0, value, rect, state, 0);
        break;
    }
    case kControlTypeRotator:
    case kControlTypeKnob:
        e.KnobFor(control->GetControlType() == kControlTypeKnob, control->GetInheritedControlType())
            .Paint(control, drawer, *this, rect, state);
        break;
    case kControlTypeHorizontalScrollBar:
    case kControlTypeVerticalScrollBar: PaintScrollBar(control, drawer, rect, state); break;
    case kControlTypeTabSet: PaintByState(e.tabSet.image, control, drawer, rect, state); break;
    case kControlTypeMenuBar: PaintByState(e.menuBar.image, control, drawer, rect, state); break;
#endif
    default: break;
    }
}
