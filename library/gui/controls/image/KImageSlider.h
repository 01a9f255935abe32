#pragma once
// KImageSlider: the linear fader of an editor definition. Input is the value
// control base's (at the reduced drag speed); this class reads the element
// and paints: a background colour, a nine-patch track image with a fill
// colour and a highlight image over the filled range, and a handle image
// (with its shadow) that moves along the track, or along a path of three
// points ("pos0", "pos1", "pos2") when the element gives one.
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/images/KImageLibrary.h"

class KImageSlider : public KValueControl {
public:
    KImageSlider(KControl* parent, const KString& name, KRangedValue* value, int32_t option);

    // Throws "Slider requires size if there are no images." and, without
    // "size" on a vertical slider, the missing "height".
    virtual void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    bool Paint(KDrawer& drawer) override;
    void Invalidate() override;
    // Where the handle image goes for the current value (control coordinates).
    KRectF GetHandleRect() const;

    void SetFollower(KControl* follower) { follower_ = follower; }
    void SetFollowed(KControl* followed) { followed_ = followed; }
    void SetScale(double x, double y) {
        scaleX_ = x;
        scaleY_ = y;
    }
    bool IsVertical() const { return vertical_; }
    bool IsPathMode() const { return pathMode_; }

protected:
    // As the knob's: about 250 pixels at 100 % zoom for the whole range.
    double GetDragRange() const override;

private:
    double Position() const;
    // The handle (or its shadow) over the handle rectangle.
    void PaintOverHandle(KDrawer& drawer, KImageSet& normal, KImageSet& disabled, const KRectF& rect, bool shadow);
    // The track (or its highlight) as a nine-patch over the track rectangle;
    // the corner scale applied relative to the picture's base size.
    double PaintTrackImage(KDrawer& drawer, KImageSet& normal, KImageSet& disabled, const KRect& track, bool highlight);

    KControl* followed_ = nullptr;
    KControl* follower_ = nullptr;
    KImageSet handle_;
    KImageSet disabledHandle_;
    KImageSet shadow_;
    KImageSet disabledShadow_;
    KImageSet track_;
    KImageSet disabledTrack_;
    KImageSet highlight_;
    KImageSet disabledHighlight_;
    uint8_t disabledAlpha_ = 30;
    bool pathMode_ = false;
    bool vertical_ = true;
    bool subpixel_ = true;
    KPoint2D path_[3];
    KPoint2D handleHalf_;
    uint32_t fillColour_ = 0;
    uint32_t backgroundColour_ = 0;
    KPoint trackInset_;
    KPoint trackShift_;
    int32_t border_ = 0;
    KPoint trackCorner_;
    int32_t fillStart_ = 0;
    uint8_t shadowAlpha_ = 128;
    uint8_t highlightAlpha_ = 255;
    uint8_t bitmapAlpha_ = 255;
    uint8_t backgroundBitmapAlpha_ = 255;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
};
