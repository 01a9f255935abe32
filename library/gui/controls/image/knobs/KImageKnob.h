#pragma once
// KImageKnob: the default control of an editor definition, bound to a
// multiparameter's value. One class covers several looks, chosen by the
// images and options the element gives: a filmstrip (one frame per value
// step, optionally blended between two), an arc revealed between the value's
// origin and its value, a picture rotated with the value, a highlight picture
// stretched between origin and value, a filler that shows a growing part of
// the picture (bars and meters), and the value text inside the control.
//
// Input is the value control base's; the knob repaints its whole window when
// a drag ends (a follower may show its text only while this knob is dragged)
// and its follower whenever it is invalidated. Attributes: KImageKnob.cpp;
// painting: KImageKnobPainting.cpp.
#include "gui/controls/image/KFontTemplate.h"
#include "gui/controls/values/KValueControl.h"
#include "gui/drawing/images/KImageLibrary.h"

#include <vector>

class KParameterBase;

class KImageKnob : public KValueControl {
public:
    KImageKnob(KControl* parent, const KString& name, KRangedValue* value, int32_t option);

    // Reads the element and sets the control's size. Throws "Incorrect image
    // size {1} not vertically divisible by ImageHeight {0}.", "Height not
    // available." and, for a "height" below 1, "Unusable frame height {0}.".
    virtual void ReadImageAttributes(KXmlNode& element, KImageLibrary* library);
    bool Paint(KDrawer& drawer) override;
    void Invalidate() override;
    void EndDrag(KInputEvent& event) override;

    // Links set by the editor builder ("followprevctrl"): this knob follows
    // leader, which records it as its follower.
    void Follow(KControl* leader);
    // The filler shows the part beyond the value instead of up to it (a
    // meter hanging from its far end, such as a gain reduction).
    void SetFillerInverted(bool inverted) { fillerInverted_ = inverted; }
    void SetFollower(KControl* follower) { follower_ = follower; }
    KControl* GetFollower() const { return follower_; }
    KControl* GetFollowed() const { return followed_; }
    // The parameter whose display text the units inside show (not owned).
    void SetParameter(KParameterBase* parameter) { parameter_ = parameter; }
    // With it the knob shows its pressed state instead of its value.
    void SetStateValue(bool on) { stateValue_ = on; }
    void SetScale(double x, double y) {
        scaleX_ = x;
        scaleY_ = y;
    }

    int32_t GetFrameCount() const { return frameCount_; }
    int32_t GetFrameHeight() const { return frameHeight_; }
    const std::vector<int32_t>& FillerX() const { return fillerX_; }
    const std::vector<int32_t>& FillerY() const { return fillerY_; }
    double GetBaseAngle() const { return baseAngle_; }
    bool FramesFromImage() const { return framesFromImage_; }
    KFontTemplate& Font() { return font_; }

    // The frame shown at position v of N frames (ties to even).
    static int32_t FrameAt(int32_t frames, double v);
    // The two frames of a blend at v and the alpha factor of the upper one.
    struct KBlend {
        int32_t lower = 0;
        int32_t upper = 0;
        int32_t fraction = 0;  // 0..255
    };
    static KBlend BlendAt(int32_t frames, double v);

protected:
    // A drag of about 250 pixels at 100 % zoom (the artwork is twice the
    // size it shows at) moves the whole range.
    double GetDragRange() const override;
    // v and o of the painting (position and origin).
    double PaintPosition() const;
    double PaintOrigin() const;
    bool AnyLayerImage() const;
    // The paint of the layers, with the filler clip.
    bool PaintKnob(KDrawer& drawer);
    KImageSet& NormalImage() { return image_; }

    KFontTemplate font_;
    KControl* followed_ = nullptr;
    KControl* follower_ = nullptr;
    KParameterBase* parameter_ = nullptr;
    KImageSet image_;
    KImageSet disabledImage_;
    KImageSet arcImage_;
    KImageSet disabledArcImage_;
    KImageSet rotatedImage_;
    KImageSet disabledRotatedImage_;
    KImageSet highlightImage_;
    KImageSet disabledHighlightImage_;
    uint8_t bitmapAlpha_ = 255;
    double baseAngle_ = 0.0;
    int32_t frameHeight_ = 0;
    int32_t frameCount_ = 2;
    bool squareFrames_ = true;
    bool framesFromImage_ = false;
    bool blend_ = false;
    bool fillerInverted_ = false;
    bool alwaysShowArc_ = false;
    std::vector<int32_t> fillerX_;
    std::vector<int32_t> fillerY_;
    KPoint corner_;
    bool stateValue_ = false;
    double scaleX_ = 1.0;
    double scaleY_ = 1.0;
    bool unitsInside_ = false;
    bool unitsInsideWhenDragging_ = false;
    uint8_t unitsInsideDepth_ = 255;
    uint32_t unitsInsideColour_ = 0xFFFFFFFFu;
    uint32_t unitsInsideBackground_ = 0xFFFFFFFFu;
    KPoint unitsInsideBorder_;

private:
    void PaintFilmstrip(KDrawer& drawer, const KRect& area, double v);
    void PaintArc(KDrawer& drawer, const KRect& area, double v, double o);
    void PaintRotated(KDrawer& drawer, const KRect& area, double v);
    void PaintHighlight(KDrawer& drawer, const KRect& area, double v, double o);
    void PaintUnitsInside(KDrawer& drawer, const KRect& area);
};
