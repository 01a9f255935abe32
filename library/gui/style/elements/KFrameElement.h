#pragma once
// The background and caption of a framed control (windows, panels, control
// frames, displays, editors, edit fields, menus): the body pictures and one
// caption element per caption type.
#include "gui/style/elements/KCaptionElement.h"
#include "gui/style/elements/KElementSets.h"
#include "gui/style/images/KStateImageSet.h"

#include <cstdint>

class KControl;
class KDrawer;
class KStyle;
class KXmlNode;

class KFrameElement {
public:
    KStateImageSet body;
    KCaptionElement smallCaption;
    KCaptionElement normalCaption;
    KCaptionElement largeCaption;

    // The caption element of a caption type, or null for none.
    KCaptionElement* CaptionOf(int32_t captionType);
    const KCaptionElement* CaptionOf(int32_t captionType) const;

    void Clear();
    void Read(KXmlNode& node, KStyle& style);
    // rect: the control's area. The caption text goes through
    // PaintCaptionText with the factors.
    void Paint(KControl* control, KDrawer& drawer, KStyle& style, const KStateAlphaFactors& factors, const KRect& rect,
               uint8_t paintState);
};
