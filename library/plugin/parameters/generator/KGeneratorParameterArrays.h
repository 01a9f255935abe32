#pragma once
// The fixed parameter arrays of a signal generator's parameter set: 32 and 7
// percent parameters, 64 float parameters and 32 list parameters, each built
// with an empty parameter part, range 0..1, default 0, its own value storage
// and no generator; destroyed from the last element to the first. What each
// entry means belongs to the generator.
#include <array>

#include "plugin/parameters/generator/KGeneratorParameters.h"

struct KGeneratorParameterArrays {
    static constexpr int32_t kValueCount = 32;
    static constexpr int32_t kSecondCount = 7;
    static constexpr int32_t kFloatCount = 64;
    static constexpr int32_t kChoiceCount = 32;

    std::array<KParameterGeneratorPercent, kValueCount> values;
    std::array<KParameterGeneratorPercent, kSecondCount> second;
    std::array<KGeneratorFloatParameter, kFloatCount> floats;
    std::array<KGeneratorListParameter, kChoiceCount> choices;

    // Points every element at the generator.
    void SetGenerator(KGeneratorOwner* generator);
};
