// Reading caption elements and painting the caption text.
#include "gui/style/elements/KCaptionElement.h"

#include "core/errors/KGuard.h"
#include "gui/controls/KControl.h"
#include "gui/drawing/KDrawer.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/style/KStyle.h"
#include "gui/style/elements/KCaptionButtonBar.h"
#include "gui/style/elements/KElementSets.h"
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
    captionHeight = LimitElementPixels(AttributeInteger(node, "captionheight", 0));
    topBorder = LimitElementPixels(AttributeInteger(node, "topborder", 0));
    captionImageHeight = LimitElementPixels(AttributeInteger(node, "captionimageheight", captionHeight));
    contentTopBorder = LimitElementPixels(AttributeInteger(node, "contenttopborder", 0));
    contentBottomBorder = LimitElementPixels(AttributeInteger(node, "contentbottomborder", 0));
    contentLeftBorder = LimitElementPixels(AttributeInteger(node, "contentleftborder", 0));
    contentRightBorder = LimitElementPixels(AttributeInteger(node, "contentrightborder", 0));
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
    textOffset = LimitElementPixels(AttributeInteger(node, "captiontextoffset", 0));
    backgroundUnderCaption = static_cast<uint8_t>(AttributeInteger(node, "backgroundundercaption", 0));
    paintHighCaption = static_cast<uint8_t>(AttributeInteger(node, "painthighcaption", 1));
    centerText = static_cast<uint8_t>(AttributeInteger(node, "centertext", 1));
}

namespace {

// What the caption painting changes on the window and the drawer, given back
// however the painting ends.
class CaptionPaintScope {
public:
    CaptionPaintScope(KControl& window, KDrawer& drawer)
        : window_(window),
          drawer_(drawer),
          clip_(drawer.GetClipRect()),
          font_(window.GetFontIndex()),
          upper_(window.IsUpperCase()) {}
    ~CaptionPaintScope() {
        window_.SetFontIndex(font_);
        window_.SetUpperCase(upper_);
        drawer_.SetClipRect(clip_);
    }
    CaptionPaintScope(const CaptionPaintScope&) = delete;
    CaptionPaintScope& operator=(const CaptionPaintScope&) = delete;
    const KRect& Clip() const { return clip_; }

private:
    KControl& window_;
    KDrawer& drawer_;
    KRect clip_;
    int32_t font_;
    bool upper_;
};

// A text narrower than the rectangle is centred in a rectangle of its own
// width (the odd pixel of room on the right).
KRect CentredCaptionRect(const KRect& rect, int32_t textWidth) {
    const int32_t free = rect.right - rect.left + 1 - textWidth;
    if (free <= 0) return rect;
    return KRect{rect.left + free / 2, rect.top, rect.right - free / 2, rect.bottom};
}

void PaintCaptionBody(const KCaptionElement& element, KStyle& style, const KStateAlphaFactors& factors,
                      KControl& window, KDrawer& drawer) {
    const KCaptionButtonBar* bar = KCaptionButtonBar::Find(&window);
    if (!bar || !bar->captionBar || !bar->captionBar->GetTextArea()) return;
    KCaptionPanel& captionBar = *bar->captionBar;
    const KControl& area = *captionBar.GetTextArea();
    const KPoint at = area.GetOriginInParent();
    const KPoint barAt = captionBar.GetOriginInParent();
    const KSize size = area.GetEffectiveSize();
    KRect rect{at.x, at.y, at.x + size.width - 1, at.y + size.height - 1};
    rect = rect.Moved(barAt.x, barAt.y + element.textOffset);
    if (rect.IsEmpty()) return;
    CaptionPaintScope scope(window, drawer);
    const KRect clip = rect.Intersected(scope.Clip());
    if (clip.IsEmpty()) return;
    drawer.SetClipRect(clip);
    window.SetUpperCase(window.IsUpperCaseCaption());

    const uint8_t state = window.GetPaintState();
    element.images.images[static_cast<size_t>(element.images.ChooseImage(state))].ApplyInversion(&captionBar);
    KColor colour;
    if (element.textColorBw) {
        colour = style.IsInverted(&captionBar, state) ? KColor(0xFF000000u) : KColor(0xFFFFFFFFu);
    } else {
        colour = KColor(captionBar.GetStyleColor(0));
    }
    colour.SetAlpha(factors.Scale(colour.Alpha(), state));
    window.SetFontIndex(element.font);

    if (window.HasCaptionObject()) {
        KTextLabel label = window.GetCaptionObject();
        KTextLabelData& data = label.Edit();
        data.fontIndex = element.font;
        data.colourIndex = -1;
        data.explicitColour = colour;
        int32_t w = 0, h = 0;
        data.GetSize(drawer, w, h);
        KRect target = element.centerText ? CentredCaptionRect(rect, w) : rect;
        const int32_t height = rect.bottom - rect.top + 1;
        if (h > height) {
            target.top = rect.top - (h - height) / 2;
            target.bottom = target.top + h - 1;
        }
        data.Paint(drawer, target, -1, 255);
        return;
    }
    const KString text = window.GetCaption();
    KFont* font = style.GetFont(element.font, nullptr, state);
    KRect target = rect;
    if (element.centerText && font) target = CentredCaptionRect(rect, font->GetTextWidth(text));
    // The text entry takes target coordinates: a panel's caption is painted
    // through a drawer placed at the panel's origin.
    drawer.AlignedTextOut(font, target.Moved(drawer.originOffset.x, drawer.originOffset.y), text, 24, colour,
                          KDrawMode::AlphaBlend);
}

}  // namespace

void PaintCaptionText(const KCaptionElement& element, KStyle& style, const KStateAlphaFactors& factors,
                      KControl* window, KDrawer& drawer) {
    if (!window) return;
    KGuardedVoid("PaintCaption", [&] { PaintCaptionBody(element, style, factors, *window, drawer); });
}
