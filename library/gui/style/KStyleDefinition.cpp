// The common part of reading a style definition: the settings the document's
// root carries (written there by ApplySettings), the scale they give, the
// main colours as chosen and as used, and the icon size.
#include "gui/style/KColorSchemeManager.h"
#include "gui/style/KStyle.h"
#include "gui/style/images/KStyleColorChange.h"
#include "io/xml/KXmlNode.h"

void KStyle::LoadDefinition(KWindowsModule* module) {
    SetModule(module);
    if (!HasResourceLibrary()) LoadDefaultResources();
    KXmlNode& document = GetResourceLibrary();

    const KXmlName resize("Resize");
    double factor = document.HasAttribute(resize) ? document.GetAttribute().GetDouble() : 1.0;
    // Below 0.1 (and for texts that are no number) the size counts as 1.
    if (!(factor >= 0.1)) factor = 1.0;
    if (factor > 16.0) factor = 16.0;
    resize_ = factor;
    effectiveScale_ = factor * displayScale_;

    const KXmlName invert("InvertColors");
    invertColors_ = document.HasAttribute(invert) && document.GetAttribute().GetInteger() != 0 ? 1 : 0;
    const KXmlName upper("EnableUpperCase");
    enableUpperCase_ = document.HasAttribute(upper) && document.GetAttribute().GetInteger() != 0 ? 1 : 0;

    uint32_t colours[kStyleColorCount];
    ReadMainColors(document, colours);
    for (int32_t i = 0; i < kStyleColorCount; ++i) {
        chosenMainColors_[static_cast<size_t>(i)] = KColor(colours[i]);
        mainColors_[static_cast<size_t>(i)] = invertColors_ ? InvertBrightness(KColor(colours[i])) : KColor(colours[i]);
    }
    const int32_t icon = ToPixelsY(13);
    SetIconSize(KSize{icon, icon});
}
