#pragma once
// The eight style fonts by name, as look elements name them ("normal" 0,
// "bold" 1, "italic" 2, "small" 3, "large1" 4 ... "large4" 7), and the
// per-state alpha factors that texts and marks drawn by the elements fade
// with.
#include "core/text/strings/KString.h"

#include <cstdint>

class KXmlNode;

// The index of a font name (any letter case); -1 for an empty or unknown one.
int32_t StyleFontIndexOf(const KString& name);
// The font index an attribute names: fallback when the attribute is
// missing, 0 when it is empty or names no font.
int32_t ReadFontName(KXmlNode& node, const char* attribute, int32_t fallback);

// "disabledalpha", "focusedalpha", "highlightedalpha" and "clickedalpha" of
// a style: the factor of a paint state is the product of those whose
// condition holds (not enabled, focused, highlighted, clicked).
struct KStateAlphaFactors {
    double disabled = 1.0;
    double focused = 1.0;
    double highlighted = 1.0;
    double clicked = 1.0;

    double For(uint8_t paintState) const;
    // trunc(min(255, alpha x factor)), never below 0.
    uint8_t Scale(int32_t alpha, uint8_t paintState) const;
};
