#pragma once
// The caption band of a framed control ("smallcaption", "normalcaption",
// "largecaption" of a frame element): its pictures by paint state, its
// height and the borders around it, the font and colour rule of its text.
// Measurements are pixels once read.
//
// PaintCaptionText draws the caption text of a window into the text area of
// its caption bar; the frame painter calls it after the caption picture.
#include "gui/style/elements/KStyleFontNames.h"
#include "gui/style/images/KStateImageSet.h"

#include <cstdint>

class KControl;
class KDrawer;
class KStyle;
class KXmlNode;

// KCaptionType of a control.
inline constexpr int32_t kCaptionNone = 0;
inline constexpr int32_t kCaptionSmall = 1;
inline constexpr int32_t kCaptionNormal = 2;
inline constexpr int32_t kCaptionLarge = 3;

struct KCaptionElement {
    KStateImageSet images;
    uint8_t textColorBw = 1;
    int32_t font = 0;
    int32_t captionHeight = 0;
    int32_t topBorder = 0;
    int32_t captionImageHeight = 0;
    int32_t contentTopBorder = 0;
    int32_t contentBottomBorder = 0;
    int32_t contentLeftBorder = 0;
    int32_t contentRightBorder = 0;
    int32_t textOffset = 0;
    uint8_t backgroundUnderCaption = 0;
    uint8_t paintHighCaption = 1;
    uint8_t centerText = 1;

    // bodyOversampling: the Oversampling of the frame body's first normal
    // entry (1 without one); from 2 on the sizes are divided by it and the
    // resize switches are not read.
    void Read(KXmlNode& node, KStyle& style, int32_t bodyOversampling);
};

// The caption text of a window that has a caption bar (nothing without one).
// Restores the window's font index, upper-case flag and the drawer's clip in
// every case; a failure ends the painting quietly.
void PaintCaptionText(const KCaptionElement& element, KStyle& style, const KStateAlphaFactors& factors,
                      KControl* window, KDrawer& drawer);
