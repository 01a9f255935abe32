#pragma once
// KFontTemplate: the font and text-transform settings of an image control
// that shows text, read from the font attributes of its definition element
// (or of a named template element "font" + name beside it), the scaled font
// made from them, and the display form of a value text.
//
// Sizes, spacing and shifts are unscaled definition pixels; PrepareFont
// applies the control's scale pair. GUI thread only.
#include "core/text/strings/KString.h"
#include "gui/drawing/fonts/KFont.h"
#include "gui/drawing/geometry/KRect.h"

#include <cstdint>

class KXmlNode;

class KFontTemplate {
public:
    // The family the font falls back to when the named one cannot be loaded.
    static constexpr char kFallbackFace[] = "Roboto";
    // AlignedTextOut layouts: vertically centred, left, centre or right.
    static constexpr uint8_t kLayoutLeft = 8;
    static constexpr uint8_t kLayoutCentre = 9;
    static constexpr uint8_t kLayoutRight = 10;

    KFontTemplate() = default;
    KFontTemplate(const KFontTemplate&) = delete;
    KFontTemplate& operator=(const KFontTemplate&) = delete;

    // Each attribute from the element, else from its template element, else
    // the default. The disabled alpha comes from the template element when
    // there is one (so the control's own "disabledalpha" is not used then).
    void ReadAttributes(KXmlNode& element);
    // Makes the font match at the scale; the face is assigned again only when
    // the scale moved by 1e-10 or more. A family that cannot be loaded falls
    // back to "Roboto"; when that fails too its KException passes on.
    void PrepareFont(double scaleX, double scaleY);
    // " # " becomes a blank, "^" a line break, then upper case, spaces as
    // line breaks, units cut and decimals removed as the settings say.
    KString FormatText(KString text) const;
    // The text shift scaled and rounded.
    KPoint ScaledShift(double scaleX, double scaleY) const;
    // The colour's alpha as it is when enabled, else combined with the disabled alpha.
    uint32_t ColourFor(bool enabled) const;

    bool spaceIsNewline = false;
    bool upperCase = false;
    bool removeUnits = false;
    bool removeDecimals = false;
    KString spaceChars = KString(" ");
    KString faceName = KString(kFallbackFace);
    double height = 20.0;
    double width = 0.0;
    bool bold = false;
    bool italic = false;
    double spaceBetweenChars = 0.0;
    int32_t verticalShift = 0;
    int32_t verticalSpace = 0;
    uint32_t colour = 0xFF000000u;
    uint8_t layout = kLayoutCentre;
    KPoint shift;
    uint8_t disabledAlpha = 30;
    KFont font;

private:
    void AssignFace(const KString& family, double scaleX, double scaleY);
    double cachedScaleX_ = 0.0;
    double cachedScaleY_ = 0.0;
};
