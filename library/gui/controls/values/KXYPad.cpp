#include "gui/controls/values/KXYPad.h"

#include "platform/window/NativeMessages.h"

#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/colors/KColorHSV.h"
#include "gui/drawing/fonts/KFont.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/base/KRangedValue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kPadWheelNotch = 120;
constexpr int32_t kPadFineSteps = 4;

// Which coordinate a one-value gesture edits, told with every such item.
constexpr const char* kHalfRule =
    "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. If it is in the "
    "upper/left half, only Y value will be edited.";

void AddHelpItem(KXmlNode& node, const char* text, bool withHalfRule) {
    KString value = KString::FromLatin1(text);
    if (withHalfRule) value += KString::FromLatin1(kHalfRule);
    KXmlNode* item = node.AddSubItem(KString("controlitem"));
    item->Value().SetText(value);
}

double DefaultPosition(KRangedValue* value) {
    const double keep = value->GetNormalized();
    value->ResetToDefault();
    const double position = value->GetNormalized();
    value->SetNormalized(keep);
    return position;
}

// Circle mode: a point of the unit square outside the inscribed disc is
// pulled onto its edge.
void PullOntoDisc(double& u, double& v) {
    double dx = u - 0.5, dy = v - 0.5;
    const double r = std::sqrt(dx * dx + dy * dy);
    if (r > 0.5) {
        dx *= 0.5 / r;
        dy *= 0.5 / r;
    }
    u = 0.5 + dx;
    v = 0.5 + dy;
}

double StepPosition(KRangedValue* value, int32_t steps) {
    const double keep = value->GetNormalized();
    value->StepFine(steps);
    const double position = value->GetNormalized();
    value->SetNormalized(keep);
    return position;
}

}  // namespace

KXYPad::KXYPad(KControl* parent, const KString& name, const KString& xCaption, KRangedValue* x, const KString& yCaption,
               KRangedValue* y, uint8_t flags, bool owned, int32_t pointCount)
    : KParameterControl(parent, name, x, owned),
      padFlags_(static_cast<uint8_t>(flags & kInvertY)),
      xCaption_(xCaption),
      yCaption_(yCaption) {
    BindSecondValue(y, owned);
    SetControlType(kControlTypeDisplay);
    SetPointCount(pointCount);
}

void KXYPad::SetPointCount(int32_t n) {
    n = std::max(n, 0);
    padFlags_ = static_cast<uint8_t>(n != 4 ? padFlags_ | kCircle : padFlags_ & ~kCircle);
    pointColours_.assign(static_cast<size_t>(n), KColor(0xFF000000u));
    for (int32_t i = 0; i < n; ++i) {
        KColor c(0xFF000000u);
        HSVToColorF(c, static_cast<float>(i) / static_cast<float>(n), 0.5f, 0.5f);
        c.SetAlpha(255);
        pointColours_[static_cast<size_t>(i)] = c;
    }
    Repaint();
}

KPoint2D KXYPad::GetPointPosition(int32_t i) const {
    const int32_t n = GetPointCount();
    if (n == 4) return KPoint2D{static_cast<double>(i & 1), static_cast<double>((i >> 1) & 1)};
    const double angle = 2.0 * std::numbers::pi * i / std::max(n, 1);
    return KPoint2D{0.5 + 0.5 * std::sin(angle), 0.5 + 0.5 * std::cos(angle)};
}

int32_t KXYPad::StyleUnitsToPixels(int32_t units) const { return GetWindowStyle()->ToPixelsX(units); }

KRect KXYPad::GetPadArea() const {
    KRect area = GetClientRect();
    if (xCaption_.IsEmpty() && yCaption_.IsEmpty()) return area;
    const KFont* font = GetFont();
    const int32_t room = (font != nullptr ? font->GetLineHeight() : 0) + StyleUnitsToPixels(1);
    area.bottom -= room;
    area.left += room;
    return area;
}

KPoint2D KXYPad::GetHandlePosition() const {
    if (GetValue() == nullptr || GetSecondValue() == nullptr) return KPoint2D{-1.0, -1.0};
    // At the precision a host keeps positions in (VST 2 holds 32-bit
    // floats), as the knobs take theirs: after a drag the double value and
    // the host's copy of it (a pixel's position k / n seldom is a float)
    // otherwise fall on either side of a pixel's edge.
    double u = static_cast<float>(GetValue()->GetNormalized());
    double v = static_cast<float>(GetSecondValue()->GetNormalized());
    if ((padFlags_ & kInvertY) == 0) v = 1.0 - v;
    if (IsCircle()) PullOntoDisc(u, v);
    const KRect area = GetPadArea();
    return KPoint2D{area.left + u * static_cast<double>(area.Width() - 1),
                    area.top + v * static_cast<double>(area.Height() - 1)};
}

KPoint2D KXYPad::ValuesAt(KPoint point) const {
    const KRect area = GetPadArea();
    const double w = std::max<double>(static_cast<double>(area.Width() - 1), 1.0);
    const double h = std::max<double>(static_cast<double>(area.Height() - 1), 1.0);
    double u = std::clamp((point.x - area.left) / w, 0.0, 1.0);
    double v = std::clamp((point.y - area.top) / h, 0.0, 1.0);
    if (IsCircle()) PullOntoDisc(u, v);
    if ((padFlags_ & kInvertY) == 0) v = 1.0 - v;
    return KPoint2D{u, v};
}

KPoint KXYPad::PaintPointLines(KDrawer& drawer, KColor lineColour, bool colouredLines) {
    const KPoint2D handle = GetHandlePosition();
    const KPoint at{static_cast<int32_t>(std::nearbyint(handle.x)), static_cast<int32_t>(std::nearbyint(handle.y))};
    if (handle.x < 0.0) return at;
    const KRect area = GetPadArea();
    for (int32_t i = 0; i < GetPointCount(); ++i) {
        const KPoint2D p = GetPointPosition(i);
        const double y = (padFlags_ & kInvertY) != 0 ? p.y : 1.0 - p.y;
        const KPoint from{static_cast<int32_t>(std::nearbyint(area.left + p.x * static_cast<double>(area.Width() - 1))),
                          static_cast<int32_t>(std::nearbyint(area.top + y * static_cast<double>(area.Height() - 1)))};
        KPen pen;
        pen.colour = colouredLines ? GetPointColour(i) : lineColour;
        drawer.Line(from, at, pen);
    }
    return at;
}

void KXYPad::WriteXYPadHelp(KXmlNode& node, bool textEntry) {
    KVariant summary;
    summary.SetText(KString("XY pad lets you edit 2 values at once using the 2 dimensions of the screen."));
    node.SetAttribute(KXmlName("control"), summary);
    AddHelpItem(node, "<control>Click and drag using the left mouse button</control> to change the values.", false);
    AddHelpItem(node,
                "<control>Hold Alt and click and drag using the left mouse button</control> to change only one of "
                "the values. ",
                true);
    AddHelpItem(node,
                "<control>Hold Ctrl and click and drag using the left mouse button</control>, or use <control>arrow "
                "keys</control> or <control>mouse wheel</control> to modify the values more precisely.",
                false);
    AddHelpItem(node, "<control>Click using the right mouse button</control> the select the default values.", false);
    AddHelpItem(node,
                "<control>Hold Alt and click using the right mouse button</control> the select the default value for "
                "one of the coordinates. ",
                true);
    AddHelpItem(node,
                "<control>Home key</control> sets the minimal possible value, conversely <control>end key</control> "
                "sets the maximal one. ",
                true);
    AddHelpItem(node,
                "<control>Esc or Backspace keys</control> restore the original value when either one is pressed "
                "during dragging.",
                false);
    if (textEntry)
        AddHelpItem(node,
                    "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
                    "button</control> lets you edit the values as text. You can use the virtual keyboard or type on "
                    "your computer keyboard. ",
                    true);
}

void KXYPad::WriteHelpInfo(KXmlNode& node) {
    KControl::WriteHelpInfo(node);
    WriteXYPadHelp(node, HasTextEntry());
}

int32_t KXYPad::HalfRuleAxis(KPoint point) const {
    // The diagonal from the lower left to the upper right corner splits the
    // pad: below it (the lower/right half) X, above it Y.
    const KRect area = GetPadArea();
    const double u = (point.x - area.left) / std::max<double>(static_cast<double>(area.Width()), 1.0);
    const double v = (point.y - area.top) / std::max<double>(static_cast<double>(area.Height()), 1.0);
    return u + v >= 1.0 ? 1 : 2;
}

void KXYPad::EditValues(double x, double y, int32_t axis) {
    if (GetValue() == nullptr || GetSecondValue() == nullptr) return;
    // Both axes are edits the host records (each inside its own gesture).
    if (axis != 2) PerformEdit(x);
    if (axis != 1) PerformSecondEdit(y);
}

void KXYPad::BeginPadEdit(uint8_t modifiers, int32_t axis) {
    // Only the axes that can move open a gesture: a host writing touch
    // automation would otherwise hold the other axis for the gesture's time.
    if (axis != 2) BeginEdit(modifiers);
    if (axis != 1) BeginSecondEdit(modifiers);
}

void KXYPad::EndPadEdit() {
    EndEdit();
    EndSecondEdit();
}

void KXYPad::StepValues(int32_t dx, int32_t dy) {
    if (GetValue() == nullptr || GetSecondValue() == nullptr) return;
    const int32_t axis = dy == 0 ? 1 : dx == 0 ? 2 : 0;
    const bool open = IsEditing() || IsEditingSecond();
    if (!open) BeginPadEdit(0, axis);
    EditValues(StepPosition(GetValue(), dx), StepPosition(GetSecondValue(), dy), axis);
    if (!open) EndPadEdit();
}

int32_t KXYPad::OnEvent(KInputEvent& event) {
    if (GetValue() == nullptr || GetSecondValue() == nullptr) return KParameterControl::OnEvent(event);
    const KPoint local{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y};
    const bool alt = (event.modifiers & kModifierAlt) != 0;
    switch (event.code) {
    case kInputLeftDown: {
        dragging_ = true;
        dragAxis_ = alt ? HalfRuleAxis(local) : 0;
        dragStartValues_ = KPoint2D{GetValue()->GetNormalized(), GetSecondValue()->GetNormalized()};
        BeginPadEdit(event.modifiers, dragAxis_);
        const KPoint2D v = ValuesAt(local);
        EditValues(v.x, v.y, dragAxis_);
        return 1;
    }
    case kInputMouseMove: {
        if (!dragging_) break;
        const KPoint2D v = ValuesAt(local);
        EditValues(v.x, v.y, dragAxis_);
        return 1;
    }
    case kInputLeftUp:
        if (!dragging_) break;
        dragging_ = false;
        EndPadEdit();
        return 1;
    case kInputRightDown: {
        const int32_t axis = alt ? HalfRuleAxis(local) : 0;
        BeginPadEdit(event.modifiers, axis);
        EditValues(DefaultPosition(GetValue()), DefaultPosition(GetSecondValue()), axis);
        EndPadEdit();
        return 1;
    }
    case kInputWheel: {
        int32_t notches = event.wheelDelta / kPadWheelNotch;
        if (notches == 0 && event.wheelDelta != 0) notches = event.wheelDelta > 0 ? 1 : -1;
        StepValues(notches * kPadFineSteps, notches * kPadFineSteps);
        return 1;
    }
    case kInputKeyDown:
        switch (event.keyCode) {
        case platform::native::VK_BACK:
        case platform::native::VK_ESCAPE:
            if (!dragging_) break;
            EditValues(dragStartValues_.x, dragStartValues_.y, dragAxis_);
            dragging_ = false;
            EndPadEdit();
            return 1;
        case platform::native::VK_LEFT: StepValues(-kPadFineSteps, 0); return 1;
        case platform::native::VK_RIGHT: StepValues(kPadFineSteps, 0); return 1;
        case platform::native::VK_UP: StepValues(0, kPadFineSteps); return 1;
        case platform::native::VK_DOWN: StepValues(0, -kPadFineSteps); return 1;
        case platform::native::VK_HOME:
        case platform::native::VK_END: {
            const double edge = static_cast<uint32_t>(event.keyCode) == platform::native::VK_HOME ? 0.0 : 1.0;
            const int32_t axis = HalfRuleAxis(GetMousePosition());
            BeginPadEdit(event.modifiers, axis);
            EditValues(edge, edge, axis);
            EndPadEdit();
            return 1;
        }
        default: break;
        }
        break;
    default: break;
    }
    return KParameterControl::OnEvent(event);
}

void KXYPad::PaintContent(KDrawer& drawer) {
    const KPoint handle = PaintPointLines(drawer, GetWindowStyle()->GetColor(1, this, GetPaintState()), true);
    if (handle.x < 0) return;
    drawer.FillCircle(handle, std::max(StyleUnitsToPixels(4), 2), GetWindowStyle()->GetColor(2, this, GetPaintState()),
                      KDrawMode::AlphaBlend);
}
