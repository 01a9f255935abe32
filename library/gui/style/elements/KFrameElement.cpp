// Reading and painting frame elements.
#include "gui/style/elements/KFrameElement.h"

#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/style/KStyle.h"
#include "io/xml/KXmlNode.h"

KCaptionElement* KFrameElement::CaptionOf(int32_t captionType) {
    switch (captionType) {
    case kCaptionSmall: return &smallCaption;
    case kCaptionNormal: return &normalCaption;
    case kCaptionLarge: return &largeCaption;
    default: return nullptr;
    }
}

const KCaptionElement* KFrameElement::CaptionOf(int32_t captionType) const {
    return const_cast<KFrameElement*>(this)->CaptionOf(captionType);
}

void KFrameElement::Clear() {
    ClearStateImageSet(body);
    ClearStateImageSet(smallCaption.images);
    ClearStateImageSet(normalCaption.images);
    ClearStateImageSet(largeCaption.images);
}

void KFrameElement::Read(KXmlNode& node, KStyle& style) {
    body.Read(*node.GetOrAddSubItem(KString("image")), style, 0);
    const KImageEntryList& entries = body.images[kStateNormal].entries;
    const int32_t hint = entries.Count() > 0 ? entries[0]->layout.oversampling : 1;
    smallCaption.Read(*node.GetOrAddSubItem(KString("smallcaption")), style, hint);
    normalCaption.Read(*node.GetOrAddSubItem(KString("normalcaption")), style, hint);
    largeCaption.Read(*node.GetOrAddSubItem(KString("largecaption")), style, hint);
}

void KFrameElement::Paint(KControl* control, KDrawer& drawer, KStyle& style, const KStateAlphaFactors& factors,
                          const KRect& rect, uint8_t paintState) {
    KCaptionElement* caption = control ? CaptionOf(control->GetCaptionType()) : nullptr;
    if (!caption) {
        body.Paint(control, drawer, rect, paintState, 1);
        return;
    }
    const int32_t ch = caption->captionImageHeight;
    if (caption->backgroundUnderCaption) {
        caption->images.Paint(control, drawer, KRect{rect.left, rect.top, rect.right, ch - 1}, paintState, 1);
        if (!control->IsCollapsed())
            body.Paint(control, drawer, KRect{rect.left, ch, rect.right, rect.bottom}, paintState, 1);
    } else {
        body.Paint(control, drawer, rect, paintState, 1);
        KDrawerClipScope clip(drawer, KRect{rect.left, rect.top, rect.right, ch - 1}, true);
        if (!clip.IsEmpty()) {
            // A tall caption picture keeps its look: laid out 256 rows high,
            // only its top rows show.
            const int32_t bottom = caption->paintHighCaption ? rect.top + 256 : ch - 1;
            caption->images.Paint(control, drawer, KRect{rect.left, rect.top, rect.right, bottom}, paintState, 1);
        }
    }
    PaintCaptionText(*caption, style, factors, control, drawer);
}
