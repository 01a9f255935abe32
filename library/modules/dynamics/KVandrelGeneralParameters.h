#pragma once
// The General panel of the dynamics engine: the group head "General
// parameters" (fixed: it has no switch and its value stays 0) and its fifteen
// parameters, defined in panel order. The engine reads them by member.
#include "plugin/parameters/kinds/KGainParameterOf.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "plugin/parameters/kinds/KParameterList.h"
#include "plugin/values/curves/KValueTime.h"
#include "plugin/values/units/KValuePercent.h"

class KVandrelGeneralParameters {
public:
    static constexpr uint32_t kLateVersion = 110000;

    KVandrelGeneralParameters();

    void Define(KParameterOwner* owner);

    KParameterGroup group;
    KGainParameterOf<KValueDouble> gainIn;
    KParameterDoubleOf<KValueDouble> drive;
    KParameterDoubleOf<KValueDouble> gain;
    KParameterDoubleOf<KValueDouble> subGain;
    KParameterDoubleOf<KValueDouble> outputGain;
    KParameterDoubleOf<KValueDouble> outputGain2;
    KGainParameterOf<KValueDouble> postSatGain;
    KGainParameterOf<KValueDouble> finalGain;
    KParameterDoubleOf<KValuePercent> depth;
    KParameterDoubleOf<KValueTimeOffAtMin> lookAhead;
    KParameterList shapeMode;
    KParameterDoubleOf<KValuePercent> maximize;
    KParameterDoubleOf<KValueDouble> grOffset;
    KParameterBool superFastAttack;
    KParameterBool sideChainCompensation;
};
