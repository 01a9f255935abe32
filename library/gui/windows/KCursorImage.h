#pragma once
// The picture of a cursor that the style supplies for a cursor id: pixels
// (0xAARRGGBB, row by row, owned by whoever made the image), the hot spot,
// the alpha below which a pixel is transparent, and eight tagged slots in
// which the window system caches the system cursor made from it.
#include "gui/controls/KControlTagSlots.h"

#include <cstdint>

struct KCursorImage {
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* pixels = nullptr;
    int16_t hotX = 0;
    int16_t hotY = 0;
    uint8_t alphaThreshold = 128;
    KTagSlotsN<8> slots;
};
