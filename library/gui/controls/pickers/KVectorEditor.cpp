#include "gui/controls/pickers/KVectorEditor.h"

#include "core/text/formatting/KStringScanner.h"
#include "gui/controls/KInputEvent.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/drawing/KDrawer.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

void SetDoubleAttribute(KXmlNode& node, const char* name, double value) {
    KVariant v;
    v.SetDouble(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(name)), v);
}

}  // namespace

KVectorEditor::KVectorEditor(KControl* parent, const KString& name, const KBoundValue<KVector2>& vector)
    : KControl(parent, name), vector_(vector) {
    vector_.ClearChanged();
    SetControlType(5);
}

void KVectorEditor::SetVector(double x, double y) {
    vector_.MarkChanged();
    if (std::fabs(x - vector_.Get().x) < 1e-10 && std::fabs(y - vector_.Get().y) < 1e-10) return;
    const double length = std::sqrt(x * x + y * y);
    if (length != 0) {
        x /= length;
        y /= length;
    }
    vector_.Set(KVector2{x, y});
    Invalidate();
}

void KVectorEditor::ReadProperties(KXmlNode& node) {
    KControl::ReadProperties(node);
    const KXmlName key(KString("value"));
    if (!node.HasAttribute(key)) return;
    const KString text = node.GetAttribute().GetString();
    KStringScanner comma(KString("{0},{1}"), text);
    double x = 0;
    double y = 0;
    if (comma.ItemCount() == 2) {
        comma.GetDouble(x).GetDouble(y);
    } else {
        KStringScanner semicolon(KString("{0};{1}"), text);
        semicolon.GetDouble(x).GetDouble(y);
    }
    SetVector(x, y);
}

void KVectorEditor::GetContentSize(KSize& size) {
    const KStyleInterface* style = GetWindowStyle();
    size = style != nullptr ? KSize{style->ToPixelsX(64), style->ToPixelsY(64)} : KSize{64, 64};
}

void KVectorEditor::PaintContent(KDrawer& drawer) {
    const KColor c1 = drawer.GetStyleColor(1);
    KColor c2 = c1;
    c2.SetAlpha(static_cast<uint8_t>(std::min<uint32_t>(((uint32_t{c1.Alpha()} + 1) * 120) >> 8, 120)));
    const KRect r = GetClientRect();
    const KPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const int32_t radius = std::min(r.right - r.left + 1, r.bottom - r.top + 1) / 2;
    drawer.FillCircle(centre, 3, c2, KDrawMode::AlphaBlend);
    drawer.Circle(centre, radius, c2, KDrawMode::AlphaBlend);
    const KPoint tip{centre.x + static_cast<int32_t>(radius * vector_.Get().x),
                     centre.y + static_cast<int32_t>(radius * vector_.Get().y)};
    drawer.Line(centre, tip, KPen{c1, 1, KDrawMode::AlphaBlend});
}

void KVectorEditor::WriteHelpInfo(KXmlNode& node) {
    KControl::WriteHelpInfo(node);
    KVariant name;
    name.SetText(KString("Vector editor"));
    node.SetAttribute(KXmlName(KString("controlname")), name);
    KVariant text;
    text.SetText(KString("Vector editor is a simple control used to specify a 2D vector."));
    node.SetAttribute(KXmlName(KString("control")), text);
    node.AddSubItem(KString("controlitem"))
        ->Value()
        .SetText(KString("<control>Click and drag using the left mouse button</control> to set the vector direction."));
}

int32_t KVectorEditor::OnEvent(KInputEvent& event) {
    if (event.code == kInputLeftUp) pressed_ = false;
    if (event.code != kInputLeftDown && event.code != kInputMouseMove) return KControl::OnEvent(event);
    if (event.code == kInputLeftDown) pressed_ = true;
    Invalidate();
    if (!pressed_) return 1;
    const KRect r = GetClientRect();
    const int32_t dx = event.x - GetWindowPosition().x - (r.left + r.right) / 2;
    const int32_t dy = event.y - GetWindowPosition().y - (r.top + r.bottom) / 2;
    const double m = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    vector_.Set(m == 0 ? KVector2{0, 0} : KVector2{dx / std::sqrt(m), dy / std::sqrt(m)});
    vector_.MarkChanged();
    Invalidate();
    KControlEventArgs args{nullptr, this};
    ChangeEvent.ExecuteImmediately(&args);
    return 1;
}

bool KVectorEditor::SaveWindowState(KXmlNode& node) {
    const bool saved = KControl::SaveWindowState(node);
    SetDoubleAttribute(node, "x", vector_.Get().x);
    SetDoubleAttribute(node, "y", vector_.Get().y);
    return saved;
}

void KVectorEditor::LoadWindowState(KXmlNode& node) {
    KControl::LoadWindowState(node);
    double x = vector_.Get().x;
    double y = vector_.Get().y;
    if (node.HasAttribute(KXmlName(KString("y")))) y = node.GetAttribute().GetDouble();
    if (node.HasAttribute(KXmlName(KString("x")))) x = node.GetAttribute().GetDouble();
    SetVector(x, y);
}
