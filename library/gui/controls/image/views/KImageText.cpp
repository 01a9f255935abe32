#include "gui/controls/image/views/KImageText.h"

#include "core/errors/KException.h"
#include "gui/controls/image/KImageAttributes.h"
#include "gui/drawing/KDrawer.h"
#include "io/xml/KXmlNode.h"

KImageText::KImageText(KControl* parent, const KString& name) : KControl(parent, name) {
    SetControlType(kControlTypeNoBackground);
    SetStateBit(5, 3, true);  // mouse-transparent
}

void KImageText::ReadImageAttributes(KXmlNode& element, KImageLibrary* /*library*/) {
    font_.ReadAttributes(element);
    text_ = font_.FormatText(imageattr::Text(element, "text"));
    const KPoint size = imageattr::RequiredPair(element, "size");
    SetSize(size.x, size.y);
}

bool KImageText::Paint(KDrawer& drawer) {
    if (text_.IsEmpty()) return false;
    try {
        font_.PrepareFont(scaleX_, scaleY_);
    } catch (const KException&) {
        return false;  // no font at all: nothing to draw with
    }
    const KPoint shift = font_.ScaledShift(scaleX_, scaleY_);
    KRect rect{shift.x, shift.y, shift.x + GetWidth() - 1, shift.y + GetHeight() - 1};
    drawer.AlignedTextOutWithShadow(&font_.font, rect, text_, font_.layout, KColor(font_.ColourFor(IsEnabledInTree())),
                                    KDrawMode::AlphaBlend);
    return false;
}
