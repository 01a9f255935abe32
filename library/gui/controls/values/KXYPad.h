#pragma once
// KXYPad: edits two values at once: the horizontal axis drives the control's
// value (X), the vertical axis its second value (Y, upwards increases unless
// the Y inversion flag is set). In circle mode (any point count but 4) the
// unit square is mapped onto the disc inscribed in the pad, and a handle
// outside it is pulled onto its edge.
//
// Input: a left drag sets both values from the pointer (one gesture); with
// Alt only the one the pointer's half names (lower/right half: X, upper/left
// half: Y); Ctrl drags, the arrow keys and the wheel move the values in fine
// steps; a right click resets both values (with Alt only one); Home and End
// set the minimum and the maximum of one value; Esc or Backspace during a
// drag restores the values it started with.
#include "gui/controls/values/KParameterControl.h"
#include "gui/drawing/KDrawMode.h"
#include "gui/drawing/colors/KColor.h"

#include <vector>

class KXYPad : public KParameterControl {
public:
    static constexpr uint8_t kCircle = 0x01;
    static constexpr uint8_t kInvertY = 0x02;

    // The values are bound as the control's first and second value (owned
    // with owned); flags: kInvertY (kCircle follows the point count).
    KXYPad(KControl* parent, const KString& name, const KString& xCaption, KRangedValue* x, const KString& yCaption,
           KRangedValue* y, uint8_t flags, bool owned, int32_t pointCount);

    uint8_t GetPadFlags() const { return padFlags_; }
    bool IsCircle() const { return (padFlags_ & kCircle) != 0; }
    const KString& GetXCaption() const { return xCaption_; }
    const KString& GetYCaption() const { return yCaption_; }

    // The number of points; circle mode unless n is 4; point i gets the
    // colour of hue i / n at half saturation and value, opaque.
    void SetPointCount(int32_t n);
    int32_t GetPointCount() const { return static_cast<int32_t>(pointColours_.size()); }
    KColor GetPointColour(int32_t i) const { return pointColours_[static_cast<size_t>(i)]; }
    // Where point i sits in the unit square (corners for four points, else
    // evenly round the circle, the first at the top).
    KPoint2D GetPointPosition(int32_t i) const;

    // The pad's area: the client rectangle less the captions' room.
    virtual KRect GetPadArea() const;
    // A length in style units as pixels (the window style's horizontal conversion).
    virtual int32_t StyleUnitsToPixels(int32_t units) const;
    // The handle centre in control coordinates; (-1, -1) without both values.
    KPoint2D GetHandlePosition() const;
    // The normalised values a point of the pad (control coordinates) stands for.
    KPoint2D ValuesAt(KPoint point) const;
    // Draws a line from every point to the handle, in lineColour or each
    // point's own colour; returns the handle position.
    KPoint PaintPointLines(KDrawer& drawer, KColor lineColour, bool colouredLines);

    // The help of the pad, shared with the image pad: the summary and one
    // "controlitem" per gesture (the text entry last, when offered).
    void WriteHelpInfo(KXmlNode& node) override;
    static void WriteXYPadHelp(KXmlNode& node, bool textEntry);

    int32_t OnEvent(KInputEvent& event) override;
    void PaintContent(KDrawer& drawer) override;

private:
    // 0 both, 1 X only, 2 Y only: the half rule for the point.
    int32_t HalfRuleAxis(KPoint point) const;
    void EditValues(double x, double y, int32_t axis);
    void StepValues(int32_t dx, int32_t dy);
    // Opens the gestures of the axes that may move (axis 1 X only, 2 Y
    // only, else both) and closes whatever is open.
    void BeginPadEdit(uint8_t modifiers, int32_t axis);
    void EndPadEdit();

    uint8_t padFlags_ = 0;
    KString xCaption_;
    KString yCaption_;
    std::vector<KColor> pointColours_;
    bool dragging_ = false;
    int32_t dragAxis_ = 0;
    KPoint2D dragStartValues_;
};
