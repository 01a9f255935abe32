#pragma once
// The parameters of one processor (one segment of the engine's transfer
// curve), in panel order: the tab head (defined only in processor 1, never
// stored), the processor's group (its value switches the segment on) and the
// segment's settings. The threshold holds the square root of the linear
// level, so a linear control spreads decibels evenly.
#include "modules/parameters/KParameterRatio.h"
#include "modules/parameters/KParameterTab.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/values/curves/KValueDoubleOffAtMax.h"
#include "plugin/values/units/KValueAmplitude.h"
#include "plugin/values/units/KValuePercent.h"

class KVandrelProcessorParameters {
public:
    KVandrelProcessorParameters();

    // Defines processor number (1..4).
    void Define(KParameterOwner* owner, int32_t number);

    KParameterTab tab;
    KParameterGroup group;
    KParameterDoubleOf<KValueAmplitude> threshold;
    KParameterRatio ratio;
    KParameterDoubleOf<KValuePercent> knee;
    KParameterDoubleOf<KValueDoubleOffAtMax> range;
    KParameterBool expander;
    KParameterBool inverse;
};
