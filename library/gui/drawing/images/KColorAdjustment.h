#pragma once
// The recolouring of a picture: a tint, brightness, contrast, saturation and
// hue, stored in the attributes of a description or settings node. The image
// library hands a control a recoloured copy of its picture, named by the
// picture's name, '#' and the adjustment's key, made once on first draw.
//
// Nothing has an effect unless the adjustment is enabled, and then only when
// the tint has a non-zero alpha or a value differs from its default by 1e-10
// or more (the two tint flags and the algorithm alone do nothing).
#include "core/containers/KKeywordTable.h"
#include "core/text/strings/KString.h"
#include "gui/drawing/colors/KColor.h"

#include <cstdint>

class KBitmap;
class KXmlNode;
struct KStoreContext;

// How the tint's brightness and the pixel's combine.
enum class KColorizeAlgorithm : int32_t {
    FullBrightness = 0,           // "Full brightness": multiply below the middle, screen above
    LinearBrightness = 1,         // "Linear brightness"
    BrightnessOnlySaturated = 2,  // "Brightness only saturated"
};

// "Full brightness", "Linear brightness", "Brightness only saturated".
const KKeywordTable<3>& ColorizeAlgorithmKeywords();

struct KColorAdjustment {
    bool enabled = false;
    KColor colour = KColor(0xFF800000u);  // the tint; its alpha is the strength
    double brightness = 0.0;              // added to red, green, blue; 1 adds 255
    double contrast = 1.0;                // factor around 127
    double saturation = 0.0;              // saturation times about 1 + saturation
    double hue = 0.0;                     // added to the hue; 1 is 255 of 256 steps
    bool colorizeSaturation = false;      // the tint also sets the saturation
    bool colorizeBrightness = false;      // the tint also sets the brightness
    KColorizeAlgorithm algorithm = KColorizeAlgorithm::FullBrightness;

    bool HasEffect() const;
    // Writes the attributes that differ from their defaults, or reads them
    // (a missing attribute gives its default; an unknown algorithm gives 0).
    void Store(KXmlNode& node, const KStoreContext& context);
    // The colour's eight hex digits and, when enabled, the values that differ
    // (the four values with four decimals, the two flags, the algorithm).
    KString GetKey() const;
};

// Recolours the pixels (the 256 palette entries of a palettized bitmap); the
// alpha of a pixel never changes. Nothing unless the adjustment has an effect.
void ApplyColorAdjustment(KBitmap& bitmap, const KColorAdjustment& adjustment);
// Each of red, green and blue v becomes C x (v - 127) / 255 + B + 127 clamped
// to 0..255, with C and B the arguments times 255 rounded (ties to even).
void AdjustBrightnessContrast(KBitmap& bitmap, double contrast, double brightness);
// Hue (h + H) mod 256, saturation s x (S + 256) / 256 and value v + V (both
// clamped), H, S and V the arguments times 255 rounded (ties to even).
void AdjustHueSaturation(KBitmap& bitmap, double hue, double saturation, double value);
