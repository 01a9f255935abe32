#pragma once
// The level scale of a quantized step sequence: the labels 0 .. n - 1 at
// the relative positions i / (n - 1).
#include "gui/graphs/scales/KScale.h"

class KStepLevelScale : public KScale {
public:
    void SetLevels(int32_t levels);
};
