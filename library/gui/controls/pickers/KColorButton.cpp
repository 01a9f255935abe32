#include "gui/controls/pickers/KColorButton.h"

#include "gui/controls/KControlWindowLinks.h"
#include "gui/controls/KStyleInterface.h"
#include "gui/controls/pickers/KColorEditor.h"
#include "gui/controls/standard/KButton.h"
#include "gui/drawing/KDrawer.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>
#include <cmath>

namespace {

KBoundValue<uint32_t> WithDefault(const KBoundValue<uint32_t>& binding) {
    if (binding.HasValue()) return binding;
    return KBoundValue<uint32_t>(0xFFFFFFFFu);
}

void SetHexAttribute(KXmlNode& node, uint32_t colour) {
    KVariant v;
    v.SetText(ColorToHex(colour));
    node.SetAttribute(KXmlName(KString("color")), v);
}

}  // namespace

KColorButton::KColorButton(KControl* parent, const KString& name, const KBoundValue<uint32_t>& colour)
    : KButton(parent, name, KTextLabel()), colour_(WithDefault(colour)) {
    colour_.ClearChanged();
}

void KColorButton::SetColour(uint32_t colour) {
    colour_.MarkChanged();
    if (colour == colour_.Get()) return;
    colour_.Set(colour);
    Invalidate();
}

void KColorButton::SetShowBackground(bool on) { SetControlType(on ? kControlTypeButton : kControlTypeNoBackground); }

void KColorButton::ReadProperties(KXmlNode& node) {
    KButton::ReadProperties(node);
    if (node.HasAttribute(KXmlName(KString("color")))) SetColour(ColorFromHex(node.GetAttribute().GetString()));
}

void KColorButton::GetContentSize(KSize& size) {
    const KStyleInterface* style = GetWindowStyle();
    size = style != nullptr ? KSize{style->ToPixelsX(32), style->ToPixelsY(16)} : KSize{32, 16};
}

void KColorButton::PaintContent(KDrawer& drawer) {
    const KColor frame(GetStyleColor(1));
    const KRect r = GetClientRect();
    KRect outline{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    drawer.Rectangle(outline, frame, KDrawMode::AlphaBlend);
    // The swatch shows the colour itself; its own alpha would only let the
    // background through, so the frame's alpha stands in for it.
    KColor fill(colour_.Get());
    fill.SetAlpha(frame.Alpha());
    drawer.FillRectangle(KRect{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5}, fill, KDrawMode::AlphaBlend);
}

bool KColorButton::SaveWindowState(KXmlNode& node) {
    const bool saved = KControl::SaveWindowState(node);
    SetHexAttribute(node, colour_.Get());
    return saved;
}

void KColorButton::LoadWindowState(KXmlNode& node) {
    KControl::LoadWindowState(node);
    if (node.HasAttribute(KXmlName(KString("color")))) SetColour(ColorFromHex(node.GetAttribute().GetString()));
}

KColorSelectButton::KColorSelectButton(KControl* parent, const KString& name, const KBoundValue<uint32_t>& colour)
    : KColorButton(parent, name, colour) {
    OnClick.AddHandler(this, &KColorSelectButton::OnClicked);
}

void KColorSelectButton::OnClicked(const KMouseEventArgs&) { RunDialog(); }

void KColorSelectButton::TakeEditorColour() {
    if (editor_ == nullptr) return;
    SetColour(editor_->GetEditedColour());
}

void KColorSelectButton::OnEditorChanged(const KControlEventArgs&) {
    TakeEditorColour();
    KControlEventArgs change{nullptr, this};
    ChangeEvent.ExecuteImmediately(&change);
}

void KColorSelectButton::PrepareDialog(KColorEditor& editor, KControl* owner) {
    KButton* ok = nullptr;
    KButton* cancel =
        editor.AddOkCancelButtons(0, &ok, KTextLabel(KString("Ok"), 24), KTextLabel(KString("Cancel"), 24));
    editor.CreateWindow(owner, KString("Select a color"), false, KPoint{0, 0}, KSize{1, 1}, false);
    // The buttons keep a margin round their texts and a common least
    // width, as the message boxes' buttons do (style units).
    constexpr int32_t kTextMargin = 12;
    constexpr int32_t kLeastWidth = 64;
    const KStyleInterface* style = editor.GetWindowStyle();
    const double scale = style != nullptr && style->GetScale() > 0.0 ? style->GetScale() : 1.0;
    for (KButton* button : {ok, cancel}) {
        if (button == nullptr) continue;
        button->UpdateMinimalSize();
        KSize text;
        button->GetContentSize(text);
        const auto units = static_cast<int32_t>(std::ceil(text.width / scale));
        button->SetMinimalClientSize(
            KSize{std::max(units + 2 * kTextMargin, kLeastWidth), button->GetMinimalClientSize().height});
    }
    editor.RecalculateLayout();
}

int32_t KColorSelectButton::RunDialog() {
    const uint32_t old = GetColour();
    KColorEditor editor(kcontrol::RootOf(this), KString("ColorEditor"));
    if (editor.GetModule() == nullptr) editor.SetModule(GetModule());
    PrepareDialog(editor, this);
    editor.SetColor(KBoundValue<uint32_t>(old), true, true);
    editor_ = &editor;
    editor.ChangeEvent.AddHandler(this, &KColorSelectButton::OnEditorChanged);
    const int32_t result = editor.ShowModal();
    if (result == 1)
        TakeEditorColour();
    else
        SetColour(old);
    KControlEventArgs change{nullptr, this};
    ChangeEvent.ExecuteImmediately(&change);
    editor.ChangeEvent.RemoveReceiver(this);
    editor_ = nullptr;
    return result;
}
