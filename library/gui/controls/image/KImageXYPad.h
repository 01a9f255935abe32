#pragma once
// KImageXYPad: the two-dimensional pad of an editor definition ("xypad"):
// a background colour, a nine-patch background picture, optional point
// lines and a handle picture centred on the handle, with the pad area
// shrunk so that the handle stays inside. Input, handle mapping, circle and
// points are the X/Y pad's.
#include "gui/controls/values/KXYPad.h"
#include "gui/drawing/images/KImageLibrary.h"

class KParameter;

class KImageXYPad : public KXYPad {
public:
    KImageXYPad(KControl* parent, const KString& name, KParameter* x, KParameter* y);

    // Throws "No images are available for an XY pad." and the missing "size".
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    // Four points keep the square; any other count makes a circle of points.
    void SetPointCount(int32_t n);
    KRect GetPadArea() const override;
    int32_t StyleUnitsToPixels(int32_t units) const override;
    bool Paint(KDrawer& drawer) override { return (void)drawer, true; }
    void PaintContent(KDrawer& drawer) override;

    void SetScale(double x, double y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    KPoint GetHandleMargin() const { return margin_; }
    // The margin the handle keeps from the edges at the current scale.
    KPoint ComputeMargin() const;
    KSize DrawnHandleSize() const;

private:
    KImageSet handle_;
    KImageSet disabledHandle_;
    KImageSet background_;
    KImageSet disabledBackground_;
    uint8_t disabledAlpha_ = 30;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    uint32_t backgroundColour_ = 0;
    uint32_t lineColour_ = 0xFF000000u;
    KPoint corner_;
    KPoint border_;
    KPoint handleSize_{1, 1};
    double resize_ = 1.0;
    double resizeBackground_ = 1.0;
    bool colouredLines_ = true;
    bool paintLines_ = false;
    uint8_t bitmapAlpha_ = 255;
    uint8_t backgroundBitmapAlpha_ = 255;
    KPoint margin_;
};
