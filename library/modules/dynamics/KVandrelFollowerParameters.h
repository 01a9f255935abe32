#pragma once
// The parameters of one level follower of the dynamics engine, in panel
// order: the tab head (defined only in follower 1, it heads the Followers
// tab), the follower's group (its value switches the follower on) and the
// follower's settings. Operation and Depth combine a follower with those
// before it, so follower 1 leaves them undefined.
#include "modules/parameters/KPanelGroup.h"
#include "modules/parameters/KParameterTab.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/units/KValuePercent.h"

class KVandrelFollowerParameters {
public:
    static constexpr uint32_t kGroupColor = 0xFF007F7Du;
    // The integer the group preset manager of this panel is built with.
    static constexpr int32_t kGroupPresetValue = 28;

    KVandrelFollowerParameters();

    // Defines follower number (1..4).
    void Define(KParameterOwner* owner, int32_t number);

    KParameterTab tab;
    KPanelGroup group;
    KParameterDoubleOf<KValueTime> attack;
    KParameterDoubleOf<KValueTime> releaseMin;
    KParameterDoubleOf<KValueTime> release;
    KParameterList releaseMode;
    KParameterDoubleOf<KValueTime> speed;
    KParameterDoubleOf<KValueTime> peakHold;
    KParameterDoubleOf<KValueTimeOffAtMin> rmsLength;
    KParameterDoubleOf<KValueTime> delay;
    KParameterDoubleOf<KValuePercent> linkChannels;
    KParameterList operation;
    KParameterDoubleOf<KValuePercent> depth;
    KParameterBool sideChain;
    KParameterBool invert;
};
