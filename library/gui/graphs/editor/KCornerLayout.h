#pragma once
// KCornerLayout: two controls along the bottom and the right edge of their
// owner's client area, meeting at the bottom-right corner without
// overlapping: the first control added takes the bottom strip (as high as
// it is, as wide as the area less the right strip), the second the right
// strip (as wide as it is). Hidden controls take no room.
#include "gui/description/KLayout.h"

class KCornerLayout : public KLayout {
public:
    explicit KCornerLayout(KControl* owner) : KLayout(owner) {}
    void Place(KRect& rect, KControl* owner) override;
    void Measure(KControl* owner, KLayoutMeasure& measure) override;
    uint8_t GetResizableFlags() const override { return 3; }
    KLayout* CloneFor(KControl* owner, const ControlMap& map) const override;

private:
    KSize Strips() const;
};
