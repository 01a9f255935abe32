#pragma once
// One state image of a look element: its layout (shared with its entries),
// its rectangle record (a framed, optionally gradient box with insets, its
// natural size and the text-inversion rule), its image entries and, for
// knobs and rotators, the binding to the value it shows.
//
// Paint picks the entry that fits the target, colorizes it through a small
// per-entry cache, draws it fitted, nine-patch, as a film-strip frame, turned
// or bent along an arc, then draws the rectangle part over it.
#include "core/text/strings/KString.h"
#include "gui/drawing/KRect.h"
#include "gui/style/images/KImageEntry.h"

#include <cstdint>

class KControl;
class KDrawer;
class KStyle;
class KXmlNode;

// KGradientType, KCornerType and KInversion names of a style document.
int32_t ReadGradientType(KXmlNode& node, const KString& name, int32_t fallback);
int32_t ReadCornerType(KXmlNode& node, const KString& name, int32_t fallback);
int32_t ReadInversion(KXmlNode& node, const KString& name, int32_t fallback);

struct KStateRectangle {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t minimalSizeByCorners = 0;
    int32_t cornerSize = 0;
    int32_t lineWidth = 1;
    int32_t op = 1;  // KDrawMode, "AlphaBlend"
    uint8_t alpha = 255;
    uint32_t color = 0;
    uint32_t rectangleColor = 0;
    int32_t rectangleBorderX = 0;
    int32_t rectangleBorderY = 0;
    int32_t rectangleOfsX = 0;
    int32_t rectangleOfsY = 0;
    int32_t gradient = 16;
    int32_t gradientType = 2;  // "Vertical double"
    int32_t cornerType = 1;    // "Round"
    int32_t inversion = 3;     // "Automatic"

    void Read(KXmlNode& node, const KStyle& style, const KStateRectangle& defaults);
};

// The fill's second gradient colour for a "gradient" step (the fill colour
// itself for a step of 0 or less).
uint32_t GradientColorOf(uint32_t fill, int32_t gradient);

struct KKnobBinding {
    const double* value = nullptr;
    const double* start = nullptr;
    uint8_t arc = 0;
    uint8_t rotation = 0;
    double baseAngle = 0.0;
};

class KStateImage {
public:
    KImageLayout layout;
    KStateRectangle rectangle;
    int32_t present = 0;
    KImageEntryList entries;
    KSize firstEntrySize{0, 0};
    KKnobBinding knob;

    // Reads the image from its element with the template's records as
    // defaults; returns the Oversampling it applied (1 for none).
    int32_t Read(KXmlNode& node, KStyle& style, const KStateImage& templateImage, int32_t mode);
    // Present flag, natural size from the entries, colours tinted, the
    // nearest-neighbour mark of a single plain stretched entry.
    void Finish(const KStyle& style);
    // The entry for a target: the only one, else the first whose minw and minh
    // fit; null when none.
    kstyle::KImageEntry* ChooseEntry(const KRect& rect) const;
    // The bitmap to draw: the entry's own, or its copy colorized by the
    // colour (cache: most recently used first, a hit moved to the front).
    KBitmap* ChooseBitmap(kstyle::KImageEntry& entry, uint32_t colorize) const;
    // mode 0 draws the bitmap fitted; any other value uses the layout.
    void Paint(KControl* control, KDrawer& drawer, const KRect& rect, uint8_t alpha, uint8_t mode);
    // Fill and border colours tinted by the control's colorize colour.
    void ColorizeColors(const KControl* control, uint32_t& fill, uint32_t& border) const;
    // Sets the control's inverted-background flag by "inversion"; true only
    // for "By the parent".
    bool ApplyInversion(KControl* control) const;
    // Copies another image's records and entries (deep).
    void Assign(const KStateImage& other);
};

// The most cached colorized copies an entry keeps before a new one is put in front.
inline constexpr int32_t kColorizedCopyLimit = 32;
