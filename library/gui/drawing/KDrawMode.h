#pragma once
// The per-pixel blend operator every drawing primitive takes, the line style
// of the line operations and how a bitmap fills a rectangle. Style
// descriptions store a mode or a layout as the word of its value.
#include "gui/drawing/colors/KColor.h"

#include <cstdint>

// Values outside 1..26 (and None) draw nothing in the software drawer.
enum class KDrawMode : int32_t {
    None = 0,
    AlphaBlend = 1,
    Combine = 2,
    Modulate = 3,
    Screen = 4,
    ModulateScreen = 5,
    ScreenModulate = 6,
    Color = 7,
    ColorWithSaturation = 8,
    ColorMulSaturation = 9,
    CopyS = 10,
    CopyV = 11,
    Copy = 12,
    Overlay = 13,
    Invert = 14,
    Add = 15,
    Subtract = 16,
    Average = 17,
    Min = 18,
    Max = 19,
    Lighten = 20,
    Darken = 21,
    Difference = 22,
    IncContrast = 23,
    DecContrast = 24,
    LightenByContrast = 25,
    DarkenByContrast = 26,
};
inline constexpr int32_t kDrawModeCount = 27;

// Whether a mode paints at all: None and values outside 1..26 leave every pixel as it is.
inline constexpr bool IsPaintingMode(KDrawMode mode) {
    return static_cast<int32_t>(mode) >= 1 && static_cast<int32_t>(mode) < kDrawModeCount;
}

// The 27 words, "None" ... "DarkenByContrast", by value.
const char* DrawModeName(KDrawMode mode);

struct KPen {
    KColor colour;
    // The OpenGL drawer's line width; the software drawer draws one pixel.
    int32_t width = 1;
    KDrawMode mode = KDrawMode::AlphaBlend;
};

// KBitmapLayout: only the low byte counts; any value with bit 2 set draws
// nothing, a value above 3 without it is an error.
enum KBitmapLayout : int32_t {
    kLayoutStretch = 0,   // StretchBlt
    kLayoutHPattern = 1,  // repeated horizontally, stretched vertically
    kLayoutVPattern = 2,  // repeated vertically, stretched horizontally
    kLayoutPattern = 3,   // repeated both ways
    kLayoutDisabled = 4,
};
