#pragma once
// The fourth-order product of two cascaded sections, owned by the first one.
// y[n] = sum Bk x[n-k] (k = 0..4) + sum Fk y[n-k] (k = 1..4).
#include <cstdint>

#include "platform/system/PlatformSlimLock.h"

struct alignas(32) KBiquadPairState {
    double b[5];           // B0..B4
    double f[4];           // F1..F4 (feedback, sign inverted)
    std::uint8_t changed;  // set by IirSection06, cleared by IirSection08
    alignas(32) double blockMatrixArea[48];
    double* blockMatrix;  // blockMatrixArea once built, else null
    // Serialises the rebuild of the block matrix by the wide builds; valid
    // when zeroed.
    platform::PlatformSlimLock lock;
    // The two sections' coefficients b, f were combined from (C0..C4 of the
    // first, then of the second): a block step of a section clears its
    // changed byte when it rebuilds its own matrix, so the byte alone cannot
    // tell the pair that a section was redesigned while it ran unpaired.
    double sources[10];
};
