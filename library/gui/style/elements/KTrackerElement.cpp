// Reading, laying out and painting slider elements.
#include "gui/style/elements/KTrackerElement.h"

#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/style/KStyle.h"
#include "gui/style/elements/KElementSets.h"
#include "io/xml/KXmlNode.h"

void KTrackerElement::Clear() {
    ClearStateImageSet(image);
    ClearStateImageSet(selector);
    ClearStateImageSet(valueButton);
    ClearStateImageSet(pointer);
}

void KTrackerElement::Read(KXmlNode&, KStyle&) {}

void KTrackerElement::Layout(KControl*, KRect&, KSize& pointerSize, KRect& valueButtonRect, int32_t& start,
                             int32_t& end, bool) const {
    pointerSize = KSize{};
    valueButtonRect = KRect::Empty();
    start = end = 0;
}

bool KTrackerElement::Paint(KControl*, KDrawer&, double, double, const KRect&, uint8_t, bool) { return true; }

double KTrackerElement::ValueAt(KControl*, int32_t, bool) const { return 0.0; }

KRect KTrackerElement::ThumbRect(KControl*, bool) const { return KRect::Empty(); }
