// Reading the button, check box and scroll bar elements.
#include "gui/style/elements/KControlElements.h"

#include "gui/style/KStyle.h"
#include "gui/style/elements/KElementSets.h"
#include "gui/style/images/KStyleAttributes.h"
#include "io/xml/KXmlNode.h"

#include <algorithm>

namespace {

KXmlNode& ControlElementChild(KXmlNode& node, const char* name) {
    return *node.GetOrAddSubItem(KString::FromLatin1(name));
}

void ReadSetOrCopy(KXmlNode& node, const char* name, KStyle& style, KStateImageSet& set, const KStateImageSet& source) {
    if (KXmlNode* child = node.FindSubItem(KString::FromLatin1(name)))
        set.Read(*child, style, 1);
    else
        set.CopyFrom(source);
}

}  // namespace

void KButtonElement::Read(KXmlNode& node, KStyle& style) {
    image.Read(ControlElementChild(node, "image"), style, 0);
    contentMoveX = LimitElementPixels(AttributeInteger(node, "contentmovex", 0));
    contentMoveY = LimitElementPixels(AttributeInteger(node, "contentmovey", 0));
}

void KCheckElement::Read(KXmlNode& node, KStyle& style) {
    image.Read(ControlElementChild(node, "image"), style, 0);
    on.Read(ControlElementChild(node, "on"), style, 1);
    off.Read(ControlElementChild(node, "off"), style, 1);
    grayed.Read(ControlElementChild(node, "grayed"), style, 1);
    contentSpace = LimitElementPixels(AttributeInteger(node, "contentspace", 2));
}

void KScrollBarElement::Read(KXmlNode& node, KStyle& style) {
    image.Read(ControlElementChild(node, "image"), style, 1);
    locator.Read(ControlElementChild(node, "locator"), style, 1);
    ReadSetOrCopy(node, "imagedark", style, imageDark, image);
    ReadSetOrCopy(node, "locatordark", style, locatorDark, locator);
    const int32_t a = LimitElementPixels(AttributeInteger(node, "arrowsize", 16));
    arrowSize = KSize{style.ToPixelsX(a), style.ToPixelsY(a)};
    const KSize first = locator.images[kStateNormal].firstEntrySize;
    // A short locator picture still leaves a locator that can be grabbed.
    const int32_t lw = first.width <= 16 ? 16 : first.width;
    const int32_t lh = first.height <= 16 ? 16 : first.height;
    locatorMinSize = KSize{style.ToPixelsX(lw), style.ToPixelsY(lh)};
    scrollBarSize = style.ToPixelsX(LimitElementPixels(AttributeInteger(node, "scrollbarsize", 12)));
}

void ClearFourStateSets(KCheckElement& element) {
    ClearStateImageSet(element.image);
    ClearStateImageSet(element.on);
    ClearStateImageSet(element.off);
    ClearStateImageSet(element.grayed);
}

void ClearFourStateSets(KScrollBarElement& element) {
    ClearStateImageSet(element.image);
    ClearStateImageSet(element.locator);
    ClearStateImageSet(element.imageDark);
    ClearStateImageSet(element.locatorDark);
}
