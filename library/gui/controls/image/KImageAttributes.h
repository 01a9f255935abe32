#pragma once
// The attribute conventions of the image controls' definition elements and
// the alpha and state-image rules every image control paints by.
//
// Integer pairs are written "x,y" (";" is accepted too); an item that is
// missing or not a number reads as 0. Colours are hexadecimal RRGGBB (alpha
// 255) or RRGGBBAA. Integers are an optional '-' followed by decimal digits,
// doubles accept ',' as the decimal point. A missing attribute gives the
// default; nothing here reports an error for a malformed value.
#include "core/text/strings/KString.h"
#include "gui/drawing/geometry/KRect.h"

#include <cmath>
#include <cstdint>

class KBitmap;
class KControl;
class KImageSet;
class KXmlNode;

namespace imageattr {

bool Has(KXmlNode& element, const char* name);
KString Text(KXmlNode& element, const char* name, const KString& fallback = KString());
int32_t Integer(KXmlNode& element, const char* name, int32_t fallback);
double Double(KXmlNode& element, const char* name, double fallback);
// Integer, cut to its low 8 bits (the alpha attributes).
uint8_t Byte(KXmlNode& element, const char* name, uint8_t fallback);
// The pair rule on a text: "3;-2" gives (3, -2), "7" gives (7, 0).
KPoint ParsePair(const KString& text);
// The decimal integer at the start of the text (optional '-'), 0 when none.
int32_t ParseInteger(const KString& text);
// The required attribute's text; throws "Could not find required attribute ({0}).".
KString RequiredText(KXmlNode& element, const char* name);
KPoint RequiredPair(KXmlNode& element, const char* name);

}  // namespace imageattr

// 30, or the parent's "disabledalpha", or the element's own.
uint8_t ReadDisabledAlpha(KXmlNode& element);
// The attribute through ColorFromHex, or the default when it is missing.
uint32_t ReadColorAttribute(KXmlNode& element, const char* name, uint32_t fallback);
// The attribute through the pair rule, or the default when it is missing.
KPoint ReadPairAttribute(KXmlNode& element, const char* name, KPoint fallback);

// An alpha a combined with a factor f: ((a + 1) * f) >> 8; 255 keeps a, 0 gives 0.
constexpr uint8_t CombineAlpha(int32_t alpha, int32_t factor) {
    return static_cast<uint8_t>(((alpha + 1) * factor) >> 8);
}
// The colour's red, green and blue with another alpha (its low 8 bits).
inline uint32_t ColourWithAlpha(uint32_t colour, int32_t alpha) {
    return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
}
// Rounding of the image controls: to nearest, ties to even.
inline int32_t RoundToInt(double x) { return static_cast<int32_t>(std::nearbyint(x)); }

// The picture an image control shows in its current state: the normal set at
// factor 255 while the control is enabled in its tree; the disabled set at
// 255 when it is disabled and that set has a variant; otherwise the normal
// set at the disabled alpha. (Named apart from the style's KStateImage: two
// types of one name would leave the linker one type's inline members for both.)
struct KChosenImage {
    KImageSet* set = nullptr;
    uint8_t factor = 255;
};
KChosenImage ChooseStateImage(bool enabled, KImageSet& normal, KImageSet& disabled, uint8_t disabledAlpha);
// The variant for a width, or null when the set is empty or its picture
// cannot be decoded (painting then skips the layer).
KBitmap* VariantForWidth(KImageSet& set, int32_t width, bool allowHalf);
// The size of the set's largest (last) variant, (0, 0) for an empty set.
KSize LargestSize(const KImageSet& set);
// The whole area of a bitmap as a source rectangle.
KRect WholeOf(const KBitmap& bitmap);

// Runs the control's change event at once (a handler's KException is ignored).
void RunOnChangeNow(KControl& control);
// Ctrl held without Alt and Shift.
constexpr bool IsCtrlAlone(uint8_t modifiers) { return (modifiers & 0x70) == 0x10; }
constexpr bool HasCtrlAltShift(uint8_t modifiers) { return (modifiers & 0x70) != 0; }

class KDrawer;
// A nine-patch picture of the set over dest. With a corner width the variant
// is the one for round(base width x scale) (no half-size copies), else for
// wantedWidth (half-size copies allowed); the corners (in base pixels) are
// scaled to the variant, and scale applies to them on screen. Returns the
// corner scale the drawer applied, relative to the base size (scale when
// nothing was drawn).
double PaintNinePatch(KDrawer& drawer, KImageSet& set, KSize base, const KRect& dest, KPoint corner, double scale,
                      int32_t wantedWidth, uint8_t alpha);
// A colour fill of the rectangle, its alpha combined with the base alpha
// as (A + 1) x l / 256; nothing for a colour of alpha 0.
void FillColour(KDrawer& drawer, const KRect& rect, uint32_t colour, int32_t baseAlpha);

struct KColorAdjustment;
class KImageLibrary;
// The colour adjustment stored in the node's attributes (defaults without a node).
KColorAdjustment ReadColorAdjustment(KXmlNode* node);
// Loads the picture the attribute names (nothing for a missing or unknown name).
void LoadImageAttribute(KImageSet& set, KXmlNode& element, const char* name, KImageLibrary* library,
                        const KColorAdjustment& adjustment);
// The ground of a control: the colour (FillColour with the enabled or
// disabled alpha), then the state picture as a nine-patch over the rectangle
// at ((bitmapAlpha + 1) x state factor) / 256.
void PaintGround(KDrawer& drawer, const KRect& rect, uint32_t colour, bool enabled, KImageSet& normal,
                 KImageSet& disabled, uint8_t disabledAlpha, KPoint corner, double scale, uint8_t bitmapAlpha);
