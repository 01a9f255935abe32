#pragma once
// The look of rotary controls ("knob", "rotator" and their variants for
// knobs inside control, display and editor frames): the knob picture (a
// turned picture or a strip of square frames), an optional centre picture
// for values whose origin is the middle, the pointer, the value arc, a
// picture behind the knob, a value button at its right, and the fonts and
// colours of the name and value texts.
//
// The knob and arc state images point at paintValue and paintOrigin of
// their own element, so an element is never copied or moved once read.
#include "gui/style/images/KStateImageSet.h"
#include "gui/style/images/KStyleColorChange.h"

#include <cstdint>

class KControl;
class KDrawer;
class KParameterControl;
class KStyle;
class KXmlNode;

// A knob's look flag (KParameterControl::GetLookFlags): the control grows to
// its value text (the widest of the text now and at both ends of the range)
// and draws it unclipped.
inline constexpr uint8_t kLookSizesValueText = 0x40;

class KKnobElement {
public:
    KKnobElement() = default;
    KKnobElement(const KKnobElement&) = delete;
    KKnobElement& operator=(const KKnobElement&) = delete;

    int32_t enabled = 0;
    KStateImageSet image;
    KStateImageSet centerImage;
    KStateImageSet selector;
    KStateImageSet arcImage;
    KStateImageSet backgroundImage;
    KStateImageSet valueButton;
    double baseAngle = 0.7853981633974483;
    double selectorRatio = 0.5;
    int32_t valueButtonOffsetX = 0;
    int32_t valueButtonOffsetY = 0;
    uint8_t hasCenterImage = 0;
    uint8_t hasArc = 0;
    uint8_t hasBackground = 0;
    uint8_t enableValueButton = 0;
    uint8_t enablePointer = 0;
    uint8_t enableMultiImage = 0;
    uint8_t centerText = 1;
    uint8_t upperCaseName = 1;
    double paintValue = 0.0;
    double paintOrigin = 0.0;
    int32_t fontLabel = 1;
    int32_t fontUnits = 0;
    KStyleColorChange labelTransforms;
    KStyleColorChange unitsTransforms;
    int32_t valueAlpha = 255;
    int32_t valueLightness = 0;

    // Empties image, centerImage, selector and valueButton (the arc and
    // background sets are left alone).
    void Clear();
    // rotator: the "fontlabel" default is "large1" instead of "bold".
    void Read(KXmlNode& node, KStyle& style, bool rotator);
    // Resamples a state image's oversampled entries to their drawn size.
    static void ReduceOversampledVariants(KStateImage& image);

    // Value button, background, knob picture, arc, pointer, name, value.
    void Paint(KStyle& style, KDrawer& drawer, KParameterControl* control, uint8_t paintState);
    // Widens width and height (pixels) to the control's texts.
    void MeasureTexts(KParameterControl* control, int32_t& width, int32_t& height);

    // Where Paint puts things in a control of width x height (inclusive
    // pixel rectangles; the value button is empty without one).
    struct Geometry {
        KRect box;
        KRect valueButton = KRect{0, 0, -1, -1};
        KRect picture;
        int32_t side = 0;
        int32_t fitted = 0;
        int32_t centerY = 0;
    };
    Geometry Layout(const KStyle& style, int32_t width, int32_t height) const;
};
