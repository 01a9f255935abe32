#pragma once
// KShapeView: a meter needle. A line from a fixed centre whose direction
// turns from the "min" point towards the "max" point as the bound value goes
// from 0 to 1; it keeps the length of the min arm. Clicks pass through it.
#include "gui/controls/KControl.h"

class KImageLibrary;
class KRangedValue;

class KShapeView : public KControl {
public:
    KShapeView(KControl* parent, const KString& name, KRangedValue* value);
    // Call after the position was set: the points are given in editor coordinates.
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    bool Paint(KDrawer& drawer) override;
    // The needle's end for a value v (control coordinates, at the current scale).
    KPoint2D EndPoint(double v) const;
    KPoint2D Centre() const;
    void SetScale(double x, double y) {
        scaleX_ = x;
        scaleY_ = y;
    }

private:
    KRangedValue* value_;
    KPoint centre_;
    KPoint min_;
    KPoint max_;
    uint32_t colour_ = 0xFF000000u;
    int32_t lineWidth_ = 1;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    uint8_t disabledAlpha_ = 30;
};
