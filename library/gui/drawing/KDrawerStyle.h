#pragma once
// What a drawer asks of the window's style: icons, bitmaps, fonts, colours
// and metrics by index, for the control being painted in its paint state.
// The style system implements it; a drawer without a style answers neutral
// values (no image, no font, colour 0, metric 0, units unscaled).
#include "gui/drawing/colors/KColor.h"

#include <cstdint>

class KAlphaMask;
class KBitmap;
class KControl;
class KFont;

class KDrawerStyle {
public:
    virtual ~KDrawerStyle() = default;
    virtual KAlphaMask* GetIcon(int32_t index) = 0;
    virtual KBitmap* GetBitmap(int32_t index) = 0;
    // index -1: the control's own font index.
    virtual KFont* GetFont(int32_t index, const KControl* control, uint8_t paintState) = 0;
    virtual KColor GetColor(int32_t index, const KControl* control, uint8_t paintState) = 0;
    virtual KColor AdjustColorForBackground(KColor colour, uint8_t paintState) = 0;
    virtual int32_t GetMetric(int32_t index) = 0;
    virtual int32_t UnitsToPixelsX(int32_t units) = 0;
    virtual int32_t UnitsToPixelsY(int32_t units) = 0;
};
