// Reading caption elements and painting the caption text.
#include "gui/style/elements/KCaptionElement.h"

#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/style/KStyle.h"
#include "gui/style/images/KStyleAttributes.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

// A border that already covers the picture's own inset grows only by its
// scaled excess, so the inset keeps its pixel size.
int32_t CaptionScaledBeyond(int32_t value, int32_t base, int32_t (KStyle::*convert)(int32_t) const,
                            const KStyle& style) {
    return value - base >= 0 ? base + (style.*convert)(value - base) : value;
}

}  // namespace

void KCaptionElement::Read(KXmlNode& node, KStyle& style, int32_t bodyOversampling) {
    const int32_t a = bodyOversampling;
    images.Read(node, style, a >= 2 ? 1 : 0);
    textColorBw = static_cast<uint8_t>(AttributeInteger(node, "captiontextcolorbw", 1));
    font = 0;
    if (node.HasAttribute(KXmlName("captionfont")))
        font = std::max(0, StyleFontIndexOf(node.GetAttribute().GetString()));
    captionHeight = AttributeInteger(node, "captionheight", 0);
    topBorder = AttributeInteger(node, "topborder", 0);
    captionImageHeight = AttributeInteger(node, "captionimageheight", captionHeight);
    contentTopBorder = AttributeInteger(node, "contenttopborder", 0);
    contentBottomBorder = AttributeInteger(node, "contentbottomborder", 0);
    contentLeftBorder = AttributeInteger(node, "contentleftborder", 0);
    contentRightBorder = AttributeInteger(node, "contentrightborder", 0);
    if (a < 2) {
        const KStateRectangle& r = images.images[kStateNormal].rectangle;
        if (AttributeInteger(node, "resizeleftborder", 1) != 0)
            contentLeftBorder =
                CaptionScaledBeyond(contentLeftBorder, r.rectangleBorderX + r.rectangleOfsX, &KStyle::ToPixelsX, style);
        if (AttributeInteger(node, "resizerightborder", 1) != 0)
            contentRightBorder = CaptionScaledBeyond(contentRightBorder, r.rectangleBorderX - r.rectangleOfsX,
                                                     &KStyle::ToPixelsX, style);
        const int32_t readImageHeight = captionImageHeight;
        captionImageHeight =
            CaptionScaledBeyond(captionImageHeight, contentTopBorder + contentBottomBorder, &KStyle::ToPixelsY, style);
        captionHeight = captionImageHeight + style.ToPixelsY(std::max(0, captionHeight - readImageHeight));
        if (AttributeInteger(node, "resizetopborder", 0) != 0)
            contentTopBorder =
                CaptionScaledBeyond(contentTopBorder, r.rectangleBorderY + r.rectangleOfsY, &KStyle::ToPixelsY, style);
        if (AttributeInteger(node, "resizebottomborder", 0) != 0)
            contentBottomBorder = style.ToPixelsY(contentBottomBorder);
        topBorder = style.ToPixelsY(topBorder);
    } else {
        captionHeight = style.ToPixelsY(captionHeight) / a;
        topBorder = style.ToPixelsY(topBorder) / a;
        captionImageHeight = style.ToPixelsY(captionImageHeight) / a;
        contentTopBorder = style.ToPixelsY(contentTopBorder) / a;
        contentBottomBorder = style.ToPixelsY(contentBottomBorder) / a;
        contentLeftBorder = style.ToPixelsX(contentLeftBorder) / a;
        contentRightBorder = style.ToPixelsX(contentRightBorder) / a;
    }
    textOffset = AttributeInteger(node, "captiontextoffset", 0);
    backgroundUnderCaption = static_cast<uint8_t>(AttributeInteger(node, "backgroundundercaption", 0));
    paintHighCaption = static_cast<uint8_t>(AttributeInteger(node, "painthighcaption", 1));
    centerText = static_cast<uint8_t>(AttributeInteger(node, "centertext", 1));
}

void PaintCaptionText(const KCaptionElement&, KStyle&, const KStateAlphaFactors&, KControl*, KDrawer&) {}
