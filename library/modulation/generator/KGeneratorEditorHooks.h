#pragma once
// What a signal generator shares with the windows that edit it and with the
// owner that drives it: one change event per editable setting, which the
// editors run (or post, when the edit's payload names a queue) after they
// wrote the setting, so that an owner exposing the setting as a parameter
// can announce it; the redraw request the editors' viewers follow; and the
// position indicator that an owner sets while the generator runs (negative:
// no indicator). The generator only holds them. GUI thread, except the
// highlight position, a single number an owner may write from anywhere.
#include "core/events/KEvent.h"

#include <atomic>
#include <cstdint>

// The payload of a setting's change event: the control or window that made
// the edit and, for the harmonic events, the harmonic's index (for the seven
// added harmonics 0..6 stand for harmonics 2..8).
struct KGeneratorEditArgs {
    KEventQueue* queue;
    void* sender;
    int32_t value;
    int32_t index;
};

struct KGeneratorEditorHooks {
    // The editor's main settings.
    KEvent<KGeneratorEditArgs> shape;
    KEvent<KGeneratorEditArgs> customDepth;
    KEvent<KGeneratorEditArgs> stepDepth;
    KEvent<KGeneratorEditArgs> smoothness;
    KEvent<KGeneratorEditArgs> phase;
    KEvent<KGeneratorEditArgs> harmonicLevels;
    KEvent<KGeneratorEditArgs> harmonicPhases;
    // The operation settings of the advanced settings window.
    KEvent<KGeneratorEditArgs> invert;
    KEvent<KGeneratorEditArgs> sampleDepth;
    KEvent<KGeneratorEditArgs> skew;
    KEvent<KGeneratorEditArgs> fullSkew;
    KEvent<KGeneratorEditArgs> halve;
    KEvent<KGeneratorEditArgs> offset;
    KEvent<KGeneratorEditArgs> scale;
    KEvent<KGeneratorEditArgs> harmonicLevel;
    KEvent<KGeneratorEditArgs> harmonicPhase;
    // The harmonics generator's settings.
    KEvent<KGeneratorEditArgs> harmonicity;
    KEvent<KGeneratorEditArgs> slope;
    KEvent<KGeneratorEditArgs> fullness;
    KEvent<KGeneratorEditArgs> fundamentalMinimum;
    KEvent<KGeneratorEditArgs> sharpen;
    KEvent<KGeneratorEditArgs> noise;
    KEvent<KGeneratorEditArgs> clean;
    KEvent<KGeneratorEditArgs> compress;
    KEvent<KGeneratorEditArgs> harmonize;
    KEvent<KGeneratorEditArgs> sampleRatio;
    // Fired by an owner after a parameter linked to an operation setting, or
    // to a harmonics generator setting, changed: open windows repaint.
    KEvent<KEventPayload> operationsChanged;
    KEvent<KEventPayload> harmonicsGeneratorChanged;
    // Asks every viewer of the generator to repaint.
    KEvent<KEventPayload> redraw;

    double GetHighlightPosition() const { return highlightPosition.load(std::memory_order_relaxed); }
    void SetHighlightPosition(double position) { highlightPosition.store(position, std::memory_order_relaxed); }
    std::atomic<double> highlightPosition{-1.0};
};
