#pragma once
// KImageTextButton: a two-state button on the image knob with a caption and
// a caption colour per state (off, on) and a click event. The text style
// (font, "fontheight", "uppercase", "color" and the other font keys) comes
// from its element beside the knob's attributes. A left button press is
// taken without action; the release calls OnClick with the point in the
// control's coordinates.
#include "gui/controls/image/knobs/KImageKnob.h"

#include <array>

class KImageTextButton : public KImageKnob {
public:
    KImageTextButton(KControl* parent, const KString& name);

    // The knob's attributes (with "height"), then the text style.
    void ReadImageAttributes(KXmlNode& element, KImageLibrary* library) override;
    // The image, then the caption of the current state centred in the control.
    bool Paint(KDrawer& drawer) override;
    int32_t OnEvent(KInputEvent& event) override;
    // Raises the click event.
    virtual void OnClick(KPoint point);

    bool IsOn() const { return on_; }
    void SetOn(bool on);
    void SetCaption(bool on, const KString& caption) { captions_[on ? 1 : 0] = caption; }
    const KString& GetButtonCaption(bool on) const { return captions_[on ? 1 : 0]; }
    // The caption colour of a state (0xAARRGGBB); the off state's is the text style's.
    uint32_t GetCaptionColour(bool on) const { return on ? onColour_ : font_.colour; }
    void SetOnCaptionColour(uint32_t colour) { onColour_ = colour; }
    KFontTemplate& TextStyle() { return font_; }

    KEvent<KMouseEventArgs> ButtonClickEvent;

protected:
    // Draws text centred in the control in the colour, blended.
    void PaintCentredText(KDrawer& drawer, const KString& text, uint32_t colour);

private:
    bool on_ = false;
    std::array<KString, 2> captions_;
    uint32_t onColour_ = 0xFFFFFFFFu;
};
