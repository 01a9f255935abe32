#include "gui/style/images/KStateImageSet.h"

#include "gui/style/KStyle.h"
#include "gui/style/images/KStyleAttributes.h"
#include "io/xml/KXmlNode.h"

#include <utility>

namespace {

constexpr const char* kStateNames[kStateImageCount] = {"normal",  "focused",   "hl",      "focusedhl",
                                                       "clicked", "clickedhl", "disabled"};
constexpr const char* kAlphaNames[kStateImageCount] = {
    "normalalpha", "Focusedalpha", "HLalpha", "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha", "Disabledalpha"};

bool Present(const KStateImage& image) { return image.present != 0; }

}  // namespace

void KStateImageSet::Read(KXmlNode& element, KStyle& style, int32_t mode) {
    KStateImage templateImage;
    templateImage.layout.Read(element, KStateImage().layout);
    templateImage.rectangle.Read(element, style, KStateImage().rectangle);
    KXmlNode* normal = element.GetOrAddSubItem(KString::FromLatin1(kStateNames[kStateNormal]));
    const int32_t n = images[kStateNormal].Read(*normal, style, templateImage, mode);
    alphas[kStateNormal] = static_cast<uint8_t>(AttributeInteger(element, kAlphaNames[kStateNormal], 255));
    for (int32_t i = 1; i < kStateImageCount; ++i) {
        KStateImage& image = images[static_cast<size_t>(i)];
        if (KXmlNode* child = element.FindSubItem(KString::FromLatin1(kStateNames[i]))) {
            image.Read(*child, style, templateImage, mode);
        } else {
            image.entries.Clear(false, true);
            image.present = 0;
        }
        alphas[static_cast<size_t>(i)] = static_cast<uint8_t>(AttributeInteger(element, kAlphaNames[i], 255));
    }
    borderX = AttributeInteger(element, "borderx", 2);
    borderY = AttributeInteger(element, "bordery", 2);
    contentOffsetX = AttributeInteger(element, "contentoffsetx", 0);
    contentOffsetY = AttributeInteger(element, "contentoffsety", 0);
    defLayoutBorderX = AttributeInteger(element, "deflayoutborderx", 0);
    defLayoutBorderY = AttributeInteger(element, "deflayoutbordery", 0);
    if (n >= 2) {
        borderX = style.ToPixelsX(borderX) / n;
        borderY = style.ToPixelsY(borderY) / n;
        contentOffsetX = style.ToPixelsX(contentOffsetX) / n;
        contentOffsetY = style.ToPixelsY(contentOffsetY) / n;
    }
    defLayoutBorderX = style.ToPixelsX(defLayoutBorderX);
    defLayoutBorderY = style.ToPixelsY(defLayoutBorderY);
    invertClicked = static_cast<uint8_t>(AttributeInteger(element, "invertclicked", 0));
}

int32_t KStateImageSet::ChooseImage(uint8_t paintState) const {
    const bool highlighted = (paintState & kPaintHighlighted) != 0;
    if ((paintState & kPaintEnabled) == 0) return Present(images[kStateDisabled]) ? kStateDisabled : kStateNormal;
    if ((paintState & kPaintClicked) != 0) {
        if (highlighted && Present(images[kStateClickedHl])) return kStateClickedHl;
        if (Present(images[kStateClicked])) return kStateClicked;
    }
    if ((paintState & kPaintFocused) != 0) {
        if (highlighted && Present(images[kStateFocusedHl])) return kStateFocusedHl;
        if (Present(images[kStateFocused])) return kStateFocused;
    }
    if (highlighted && Present(images[kStateHl])) return kStateHl;
    return kStateNormal;
}

uint8_t KStateImageSet::ChooseAlpha(uint8_t paintState) const {
    const bool highlighted = (paintState & kPaintHighlighted) != 0;
    if ((paintState & kPaintEnabled) == 0) return alphas[kStateDisabled];
    if ((paintState & kPaintClicked) != 0) return alphas[highlighted ? kStateClickedHl : kStateClicked];
    if ((paintState & kPaintFocused) != 0) return alphas[highlighted ? kStateFocusedHl : kStateFocused];
    return alphas[highlighted ? kStateHl : kStateNormal];
}

void KStateImageSet::Paint(KControl* control, KDrawer& drawer, const KRect& rect, uint8_t paintState, uint8_t mode) {
    images[static_cast<size_t>(ChooseImage(paintState))].Paint(control, drawer, rect, ChooseAlpha(paintState), mode);
}

void KStateImageSet::RotateForVertical() {
    for (KStateImage& image : images) {
        for (kstyle::KImageEntry* entry : image.entries) {
            entry->bitmap.Rotate90();
            std::swap(entry->layout.minw, entry->layout.minh);
            std::swap(entry->layout.hcorner, entry->layout.vcorner);
        }
        std::swap(image.layout.minw, image.layout.minh);
        std::swap(image.layout.hfill, image.layout.vfill);
        std::swap(image.rectangle.width, image.rectangle.height);
        std::swap(image.rectangle.rectangleBorderX, image.rectangle.rectangleBorderY);
        std::swap(image.rectangle.rectangleOfsX, image.rectangle.rectangleOfsY);
    }
    std::swap(borderX, borderY);
    std::swap(contentOffsetX, contentOffsetY);
    std::swap(defLayoutBorderX, defLayoutBorderY);
}

void KStateImageSet::CopyFrom(const KStateImageSet& source) {
    if (&source == this) return;
    for (size_t i = 0; i < images.size(); ++i) images[i].Assign(source.images[i]);
    alphas = source.alphas;
    borderX = source.borderX;
    borderY = source.borderY;
    contentOffsetX = source.contentOffsetX;
    contentOffsetY = source.contentOffsetY;
    defLayoutBorderX = source.defLayoutBorderX;
    defLayoutBorderY = source.defLayoutBorderY;
    invertClicked = source.invertClicked;
}
