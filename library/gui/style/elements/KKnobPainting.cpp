// Painting knobs and measuring their texts.
#include "gui/controls/values/KParameterControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/style/KStyle.h"
#include "gui/style/elements/KKnobElement.h"

KKnobElement::Geometry KKnobElement::Layout(const KStyle&, int32_t, int32_t) const { return Geometry{}; }

void KKnobElement::Paint(KStyle&, KDrawer&, KParameterControl*, uint8_t) {}

void KKnobElement::MeasureTexts(KParameterControl*, int32_t&, int32_t&) {}
