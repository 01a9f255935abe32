#pragma once
// The look of sliders and progress bars ("tracker", "vtracker",
// "progressbar"): the track, the value span over or in it, a value button
// at the slider's end and a pointer at the value; the layout that places
// them, shared by painting and by the sliders' mouse handling.
#include "gui/style/images/KStateImageSet.h"

#include <cstdint>

class KControl;
class KDrawer;
class KStyle;
class KXmlNode;

// A value the painter is not given (no value object).
inline constexpr double kTrackerNoValue = 1.7e308;

class KTrackerElement {
public:
    uint8_t vertical = 0;
    KStateImageSet image;
    KStateImageSet selector;
    KStateImageSet valueButton;
    KStateImageSet pointer;
    int32_t selectorOverlay = 0;
    int32_t borderSize = 0;
    int32_t valueBorderSize = 0;
    int32_t resizePointerX = 1;
    int32_t resizePointerY = 1;
    uint8_t enableValueButton = 0;
    uint8_t enablePointer = 0;

    // Empties the four sets; vertical and the numbers stay.
    void Clear();
    void Read(KXmlNode& node, KStyle& style);
    // rect in: the control's area, out: the track. valueButton is empty
    // without a value button. A value v lies at start + trunc((end - start - 1) v).
    void Layout(KControl* control, KRect& rect, KSize& pointerSize, KRect& valueButtonRect, int32_t& start,
                int32_t& end, bool showValueButton) const;
    // fromValue, toValue: normalised, or kTrackerNoValue. False when the
    // control's own content was painted (with the pointer).
    bool Paint(KControl* control, KDrawer& drawer, double fromValue, double toValue, const KRect& rect,
               uint8_t paintState, bool showValueButton);

    // The style's slider queries on (0, 0, W - 1, H - 1): the normalised
    // value at a position (not clipped), and the value button's rectangle.
    double ValueAt(KControl* control, int32_t position, bool showValueButton) const;
    KRect ThumbRect(KControl* control, bool showValueButton) const;
};
