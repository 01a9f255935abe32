#pragma once
// The seven state images of a look element (normal, focused, hl, focusedhl,
// clicked, clickedhl, disabled), an alpha for each, and the borders, content
// offsets and least size a control of the element keeps. A paint state
// (KPaintState bits) chooses the image and, by its bits alone, the alpha.
#include "gui/style/images/KStateImage.h"

#include <array>
#include <cstdint>

enum KStateImageIndex : int32_t {
    kStateNormal = 0,
    kStateFocused = 1,
    kStateHl = 2,
    kStateFocusedHl = 3,
    kStateClicked = 4,
    kStateClickedHl = 5,
    kStateDisabled = 6,
};
inline constexpr int32_t kStateImageCount = 7;

class KStateImageSet {
public:
    std::array<KStateImage, kStateImageCount> images;
    std::array<uint8_t, kStateImageCount> alphas{255, 255, 255, 255, 255, 255, 255};
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t contentOffsetX = 0;
    int32_t contentOffsetY = 0;
    int32_t defLayoutBorderX = 0;
    int32_t defLayoutBorderY = 0;
    uint8_t invertClicked = 0;

    // mode 1: every entry resampled to display size; 0: only oversampled
    // ones; -1: none (measurements still converted).
    void Read(KXmlNode& element, KStyle& style, int32_t mode);
    // The image and alpha a paint state paints with.
    int32_t ChooseImage(uint8_t paintState) const;
    uint8_t ChooseAlpha(uint8_t paintState) const;
    void Paint(KControl* control, KDrawer& drawer, const KRect& rect, uint8_t paintState, uint8_t mode);
    // A quarter turn clockwise of the whole set (a vertical element from a
    // horizontal one).
    void RotateForVertical();
    // Makes the set an independent copy of source: the images with their
    // records and deep copies of their entries, the alphas, borders,
    // offsets, least size and invertclicked.
    void CopyFrom(const KStateImageSet& source);
};
