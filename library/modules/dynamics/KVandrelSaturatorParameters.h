#pragma once
// The parameters of one saturator (0 input, 1 output), in panel order: the
// tab head (defined only in saturator 0, never stored), the saturator's group
// (its value switches the saturator on), the shaping settings, and the
// Harmonics group whose value switches the saturator's harmonics generator on.
#include "modules/parameters/KParameterTab.h"
#include "plugin/parameters/kinds/KGainParameterOf.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/units/KValueAmplitude.h"
#include "plugin/values/units/KValuePercent.h"

class KVandrelSaturatorParameters {
public:
    static constexpr uint32_t kGroupColor = 0xFF7F0000u;
    // The integer the group preset manager of this panel is built with.
    static constexpr int32_t kGroupPresetValue = 28;
    static constexpr int32_t kModes = 9;

    KVandrelSaturatorParameters();

    // Defines saturator index (0 input, 1 output).
    void Define(KParameterOwner* owner, int32_t index);

    KParameterTab tab;
    KParameterGroup group;
    KParameterDoubleOf<KValuePercent> dryWet;
    KParameterDoubleOf<KValueDouble> gainIn;
    KGainParameterOf<KValueDouble> gainOut;
    KParameterDoubleOf<KValueAmplitude> threshold;
    KParameterDoubleOf<KValuePercent> evenHarmonics;
    KParameterList mode;
    KParameterBool dcBlocker;
    KParameterBool clip;
    KParameterGroup harmonics;
    KParameterDoubleOf<KValuePercent> h2;
    KParameterDoubleOf<KValuePercent> h3;
    KParameterDoubleOf<KValuePercent> h4;
    KParameterDoubleOf<KValuePercent> h5;
};
