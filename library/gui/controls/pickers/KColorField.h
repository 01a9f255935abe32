#pragma once
// KColorField: the two-dimensional hue-saturation-value picker. A 256 x 256
// plane shows two components, a 24 x 256 strip to its right the third (the
// strip component: 0 hue, 1 saturation, 2 value). Dragging with the left
// button on the plane picks the two plane components, on the strip the third;
// each such change raises the change event, after which the owner reads H, S
// and V.
#include "gui/controls/KControl.h"
#include "gui/drawing/bitmaps/KBitmap.h"

#include <cstdint>

class KColorField : public KControl {
public:
    KColorField(KControl* parent, const KString& name);

    uint8_t H() const { return h_; }
    uint8_t S() const { return s_; }
    uint8_t V() const { return v_; }
    // Sets the components without refilling; the owner refills and repaints.
    void SetHSV(uint8_t h, uint8_t s, uint8_t v) {
        h_ = h;
        s_ = s;
        v_ = v;
    }
    int32_t GetStripComponent() const { return strip_; }
    void SetStripComponent(int32_t component) { strip_ = component; }

    // Refill the strip or the plane from the current components.
    void UpdateStrip();
    void UpdatePlane();
    const KBitmap& Strip() const { return stripBitmap_; }
    const KBitmap& Plane() const { return planeBitmap_; }

    void GetContentSize(KSize& size) override { size = KSize{312, 256}; }
    void PaintContent(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;

private:
    uint8_t h_ = 0;
    uint8_t s_ = 128;
    uint8_t v_ = 128;
    int32_t strip_ = 0;
    bool pressed_ = false;
    KBitmap planeBitmap_{KSize{256, 256}};
    KBitmap stripBitmap_{KSize{24, 256}};
};
