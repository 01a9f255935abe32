#pragma once
// KScaleLayout: what an axis painter draws after a scale's Layout: the
// written labels with their areas and the positions that get only a tick.
// Owned by the caller and reused between paints; clear it before each
// layout (a vertical layout flips every label already in the result).
#include "core/containers/KArrayCore.h"
#include "core/containers/KObjectArray.h"
#include "gui/drawing/KRect.h"
#include "gui/drawing/labels/KTextLabel.h"

#include <cstdint>

struct KPlacedScaleLabel {
    KTextLabel label;  // one more reference on the scale's label
    double pixel = 0.0;
    double position = 0.0;
    double mapped = 0.0;
    int32_t extent = 0;
    KRect area = KRect::Empty();
};

struct KScaleTick {
    double pixel = 0.0;
    double position = 0.0;
};

class KScaleLayout {
public:
    KScaleLayout() = default;
    KScaleLayout(const KScaleLayout&) = delete;
    KScaleLayout& operator=(const KScaleLayout&) = delete;

    void Clear() {
        labels.DeleteAll();
        ticks.Clear(false, true);
    }

    KObjectArray<KPlacedScaleLabel> labels;
    kcontainer::KArrayCore<KScaleTick, 0, 32> ticks;
};
