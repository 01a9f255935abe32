#pragma once
// The look elements of a textured style, held by value in one object that
// the style owns: element records keep pointers into themselves (knob
// bindings), so the object is made once and never copied or moved.
#include "gui/drawing/masks/KAlphaMask.h"
#include "gui/style/images/KStateImageSet.h"
#if __has_include("gui/style/elements/KFrameElement.h")
#define VEXHOLT_STYLE_ELEMENTS 1
#include "gui/style/elements/KButtonElement.h"
#include "gui/style/elements/KCheckElement.h"
#include "gui/style/elements/KFrameElement.h"
#include "gui/style/elements/KKnobElement.h"
#include "gui/style/elements/KScrollBarElement.h"
#include "gui/style/elements/KStyleListElement.h"
#include "gui/style/elements/KTrackerElement.h"
#endif

#include <array>
#include <cstdint>

// The check marks list, tree and menu painters draw.
struct KCheckMarkMasks {
    KAlphaMask on;
    KAlphaMask off;
    KAlphaMask grayed;
    uint8_t alpha = 255;
};

enum KFrameIndex : int32_t {
    kFrameWindow = 0,
    kFramePanel,
    kFrameControl,
    kFrameMenu,
    kFrameEdit,
    kFrameDisplay,
    kFrameEditor,
};

// Knob element slots: the two plain elements, then the six variants.
enum KKnobIndex : int32_t {
    kKnobRotator = 0,
    kKnobKnob,
    kKnobRotatorInControl,
    kKnobRotatorInDisplay,
    kKnobRotatorInEditor,
    kKnobKnobInControl,
    kKnobKnobInDisplay,
    kKnobKnobInEditor,
};

struct KTexturedElements {
    KTexturedElements(const KTexturedElements&) = delete;
    KTexturedElements& operator=(const KTexturedElements&) = delete;
    KTexturedElements() = default;

    KStateImageSet value;
    KStateImageSet selector;
    // What value and selector controls use: their own set or the "edit" body.
    KStateImageSet* valueInUse = nullptr;
    KStateImageSet* selectorInUse = nullptr;
    KCheckMarkMasks checkMarks;
    KStateImageSet listSelector;
    KStateImageSet listSelectedItem;
    KStateImageSet menuSelector;
    KStateImageSet menuSelectedItem;
    int32_t treeParentCrossOffset = 3;
    uint8_t treeInvertLineColor = 0;
    KStateImageSet splitterVertical;
    KStateImageSet splitterHorizontal;
#ifdef VEXHOLT_STYLE_ELEMENTS
    // "window", "panel", "control", "menu", "edit", "display", "editor".
    std::array<KFrameElement, 7> frames;
    // What displays and editors use: their own record or "control".
    KFrameElement* displayInUse = nullptr;
    KFrameElement* editorInUse = nullptr;
    KButtonElement button;
    KButtonElement captionButton;
    KCheckElement checkBox;
    KCheckElement radioButton;
    KTrackerElement tracker;
    KTrackerElement vtracker;
    KTrackerElement progressBar;
    // KKnobIndex order.
    std::array<KKnobElement, 8> knobs;
    // Rotator for control, display, editor; knob for control, display, editor.
    std::array<KKnobElement*, 6> knobsInUse{};
    KScrollBarElement hscrollBar;
    KScrollBarElement vscrollBar;
    KStyleListElement tabSet;
    KStyleListElement menuBar;

    // The knob element for a knob (true) or rotator inside a frame of the
    // inherited control type (5 display, 4 control, else the plain one).
    KKnobElement& KnobFor(bool knob, int32_t inheritedType);
#endif
};
