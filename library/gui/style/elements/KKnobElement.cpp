// Reading knob elements.
#include "gui/style/elements/KKnobElement.h"

#include "gui/style/KStyle.h"
#include "gui/style/elements/KElementSets.h"
#include "gui/style/elements/KStyleFontNames.h"
#include "gui/style/images/KStyleAttributes.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

uint8_t KnobFlag(KXmlNode& node, const char* name, int32_t fallback) {
    // A flag keeps the low byte of its integer: 256 reads as off.
    return static_cast<uint8_t>(AttributeInteger(node, name, fallback));
}

void BindKnobSet(KStateImageSet& set, const double* value, const double* origin, uint8_t arc, uint8_t rotation,
                 double baseAngle) {
    for (KStateImage& image : set.images) image.knob = KKnobBinding{value, origin, arc, rotation, baseAngle};
}

void ResampleKnobToDisplay(KStateImage& image, const KStyle& style) {
    for (kstyle::KImageEntry* entry : image.entries) {
        KSize size = entry->bitmap.Size();
        const int32_t a = entry->layout.oversampling;
        if (a >= 2) size = KSize{size.width / a, size.height / a};
        entry->bitmap.Rescale(KSize{style.ToPixelsX(size.width), style.ToPixelsY(size.height)}, 1);
    }
}

void ReduceKnobEntry(kstyle::KImageEntry& entry, int32_t a) {
    const KSize size = entry.bitmap.Size();
    entry.bitmap.Rescale(KSize{size.width / a, size.height / a}, 1);
    entry.layout.minw /= a;
    entry.layout.minh /= a;
    entry.layout.hcorner /= a;
    entry.layout.vcorner /= a;
    entry.layout.oversampling = 1;
}

}  // namespace

void KKnobElement::Clear() {
    ClearStateImageSet(image);
    ClearStateImageSet(centerImage);
    ClearStateImageSet(selector);
    ClearStateImageSet(valueButton);
}

void KKnobElement::Read(KXmlNode& node, KStyle& style, bool rotator) {
    hasCenterImage = 0;
    if (KXmlNode* child = node.FindSubItem(KString("image"))) {
        image.Read(*child, style, -1);
        KXmlNode* center = node.FindSubItem(KString("imagecenter"));
        if (AttributeInteger(node, "hascenterimage", 0) != 0 && center) {
            hasCenterImage = 1;
            centerImage.Read(*center, style, -1);
        }
    }
    if (KXmlNode* child = node.FindSubItem(KString("selector"))) selector.Read(*child, style, -1);
    enabled = AttributeInteger(node, "enabled", 0);
    hasArc = KnobFlag(node, "hasarc", 0);
    if (hasArc) arcImage.Read(*node.GetOrAddSubItem(KString("imagearc")), style, 1);
    hasBackground = KnobFlag(node, "hasbackground", 0);
    if (hasBackground) backgroundImage.Read(*node.GetOrAddSubItem(KString("imagebackground")), style, 1);
    baseAngle = AttributeDouble(node, "baseangle", 0.7853981633974483);
    selectorRatio = AttributeDouble(node, "selectorratio", 0.5);
    enableValueButton = KnobFlag(node, "enablevaluebutton", 0);
    enablePointer = KnobFlag(node, "enablepointer", 0);
    enableMultiImage = KnobFlag(node, "enablemultiimage", 0);
    const uint8_t rotate = KnobFlag(node, "enablerotation", 0);

    paintValue = 0.0;
    paintOrigin = 0.0;
    BindKnobSet(image, &paintValue, &paintOrigin, 0, rotate, baseAngle);
    if (hasCenterImage) BindKnobSet(centerImage, &paintValue, &paintOrigin, 0, rotate, baseAngle);
    if (hasArc) BindKnobSet(arcImage, &paintValue, &paintOrigin, 1, 0, baseAngle);

    const int32_t s = style.ToPixelsX(100);
    auto scaleNormal = [&](KStateImageSet& set) {
        KStateImage& normal = set.images[kStateNormal];
        if (enableMultiImage) {
            // Above 100 % the painter picks among the entries by size.
            if (s <= 100) ReduceOversampledVariants(normal);
        } else if (s != 100) {
            ResampleKnobToDisplay(normal, style);
        }
    };
    scaleNormal(image);
    if (hasCenterImage) scaleNormal(centerImage);

    centerText = KnobFlag(node, "centertext", 1);
    upperCaseName = KnobFlag(node, "uppercasename", 1);
    valueButtonOffsetX = LimitElementPixels(AttributeInteger(node, "valuebuttonoffsetx", 0));
    valueButtonOffsetY = LimitElementPixels(AttributeInteger(node, "valuebuttonoffsety", 0));
    fontLabel = ReadFontName(node, "fontlabel", rotator ? 4 : 1);
    fontUnits = ReadFontName(node, "fontunits", 0);

    KStyleColorChange defaults;
    defaults.withSaturation = 1;
    defaults.colorizeWithSaturation = 1;
    defaults.withBrightness = 1;
    defaults.algorithm = 0;
    labelTransforms.Read(node, KString("label"), defaults);
    unitsTransforms.Read(node, KString("units"), defaults);
    valueAlpha = AttributeInteger(node, "valuealpha", 255);
    valueLightness = AttributeInteger(node, "valuelightness", 0);

    if (enableValueButton) {
        valueButton.Read(*node.GetOrAddSubItem(KString("valuebutton")), style, 0);
        WidenValueButton(valueButton, style);
    }
}

void KKnobElement::ReduceOversampledVariants(KStateImage& image) {
    if (image.entries.Count() == 0) return;
    const int32_t a = image.entries[0]->layout.oversampling;
    if (a > 1) {
        ReduceKnobEntry(*image.entries[0], a);
        image.firstEntrySize = KSize{image.firstEntrySize.width / a, image.firstEntrySize.height / a};
    }
    for (int32_t i = 1; i < image.entries.Count(); ++i) {
        const int32_t b = image.entries[i]->layout.oversampling;
        if (b > 1) ReduceKnobEntry(*image.entries[i], b);
    }
}
