#pragma once
// One row of the textured style's control type table: the borders, content
// offsets and clicked-inversion switch a control type takes from its look
// element, and the state image set its background is chosen from (null for
// types without one).
#include <cstdint>

class KStateImageSet;

struct KControlTypeEntry {
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t contentOffsetX = 0;
    int32_t contentOffsetY = 0;
    uint8_t invertClicked = 0;
    KStateImageSet* images = nullptr;
};
