#pragma once
// The look elements of a textured style, held by value in one object that
// the style owns: element records keep pointers into themselves (knob
// bindings), so the object is made once and never copied or moved.
#include "gui/style/elements/KControlElements.h"
#include "gui/style/elements/KFrameElement.h"
#include "gui/style/elements/KKnobElement.h"
#include "gui/style/elements/KStyleListElement.h"
#include "gui/style/elements/KTrackerElement.h"
#include "gui/style/images/KStateImageSet.h"

#include <array>
#include <cstdint>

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

    // "window", "panel", "control", "menu", "edit", "display", "editor".
    std::array<KFrameElement, 7> frames;
    KStateImageSet value;
    KStateImageSet selector;
    // What displays, editors, value and selector controls use: their own
    // record or the one they fall back to.
    KFrameElement* displayInUse = nullptr;
    KFrameElement* editorInUse = nullptr;
    KStateImageSet* valueInUse = nullptr;
    KStateImageSet* selectorInUse = nullptr;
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
    // Tab sets, menu bars, check marks, list and menu items, trees, splitters.
    KItemLook items;

    // The knob element for a knob (true) or rotator inside a frame of the
    // inherited control type (5 display, 4 control, else the plain one).
    KKnobElement& KnobFor(bool knob, int32_t inheritedType);
};
