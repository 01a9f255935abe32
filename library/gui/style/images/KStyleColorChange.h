#pragma once
// The colour changes of an image, a state image or a text: tints by the
// style's five main colours and by a control's colorize colour, with the
// tint's saturation and brightness rules. Read from a style document's
// attributes (a key prefix names the text it belongs to, "label" or
// "units"; empty for images).
#include "core/text/strings/KString.h"
#include "gui/drawing/colors/KColor.h"

#include <cstdint>

class KBitmap;
class KControl;
class KStyle;
class KXmlNode;

struct KStyleColorChange {
    uint8_t mainStrength[5] = {};
    uint8_t rectMainStrength[5] = {};
    int32_t colorizeStrength = 0;
    int32_t rectColorizeStrength = 0;
    uint8_t withSaturation = 0;
    uint8_t colorizeWithSaturation = 0;
    uint8_t withBrightness = 0;
    int32_t algorithm = 0;

    // Reads the record; absent keys take the defaults' fields except the two
    // colorize strengths, which fall back to the largest of main strengths 0..3.
    void Read(KXmlNode& node, const KString& prefix, const KStyleColorChange& defaults);
    // Tints the bitmap by every main colour whose strength is not 0.
    void ApplyToBitmap(KBitmap& bitmap, const KStyle& style) const;
};

// The colour tinted by the main colours: kind 0 by the main strengths,
// kind 1 by the rectangle main strengths. The alpha stays.
KColor ApplyColorTransforms(const KStyleColorChange& change, KColor colour, const KStyle& style, int32_t kind);
// The colour with the alpha ((A + 1) x strength) >> 8.
KColor TintOf(KColor colour, uint8_t strength);
// Inverted brightness: with m the largest of blue, green, red, each becomes
// c x (255 - m) / m; black becomes white. Alpha stays.
KColor InvertBrightness(KColor colour);
// "Full brightness", "Linear brightness", "Brightness only saturated":
// missing gives fallback, an empty or unknown name 0.
int32_t ReadColorizationAlgorithm(KXmlNode& node, const KString& name, int32_t fallback);
