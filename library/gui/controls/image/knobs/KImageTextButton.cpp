#include "gui/controls/image/knobs/KImageTextButton.h"

#include "core/errors/KException.h"
#include "core/events/KEventQueue.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"

namespace {

// One text block, centred both ways.
constexpr uint8_t kTextButtonCentredBlock = 16 | 8 | 1;

}  // namespace

KImageTextButton::KImageTextButton(KControl* parent, const KString& name) : KImageKnob(parent, name, nullptr, 0) {}

void KImageTextButton::ReadImageAttributes(KXmlNode& element, KImageLibrary* library) {
    KImageKnob::ReadImageAttributes(element, library);
    font_.ReadAttributes(element);
}

void KImageTextButton::SetOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    Invalidate();
}

bool KImageTextButton::Paint(KDrawer& drawer) {
    PaintKnob(drawer);
    const KString& caption = captions_[on_ ? 1 : 0];
    if (!caption.IsEmpty()) PaintCentredText(drawer, font_.FormatText(caption), GetCaptionColour(on_));
    return false;
}

void KImageTextButton::PaintCentredText(KDrawer& drawer, const KString& text, uint32_t colour) {
    const KSize size = GetEffectiveSize();
    if (size.width < 1 || size.height < 1 || text.IsEmpty()) return;
    try {
        font_.PrepareFont(scaleX_, scaleY_);
    } catch (const KException&) {
        return;  // no font at all: the text is left out
    }
    const uint32_t shown =
        IsEnabledInTree()
            ? colour
            : ColourWithAlpha(colour, CombineAlpha(static_cast<int32_t>(colour >> 24), font_.disabledAlpha));
    // In the control's own coordinates: the shadowed form moves the rectangle
    // by the drawer's origin, as every image control's text does.
    KRect rect{0, 0, size.width - 1, size.height - 1};
    drawer.AlignedTextOutWithShadow(&font_.font, rect, text, kTextButtonCentredBlock, KColor(shown),
                                    KDrawMode::AlphaBlend);
}

int32_t KImageTextButton::OnEvent(KInputEvent& event) {
    if (event.code == kInputLeftDown) return 1;
    if (event.code == kInputLeftUp) {
        OnClick(KPoint{event.x - GetWindowPosition().x, event.y - GetWindowPosition().y});
        return 1;
    }
    return KImageKnob::OnEvent(event);
}

void KImageTextButton::OnClick(KPoint point) {
    KMouseEventArgs args{nullptr, this, nullptr, point};
    ButtonClickEvent.ExecuteImmediately(&args);
}
