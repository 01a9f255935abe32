#pragma once
// KMultiParameterSettings: the editor and behaviour settings of a
// multiparameter that only its settings store, its editor and its value
// text read. A plain record: every field is a stored key of its own.
#include <cstdint>

#include "core/text/strings/KString.h"

struct KMultiParameterSettings {
    // The colour that means "none": grey with alpha 0.
    static constexpr uint32_t kNoColor = 0x00808080u;

    bool actLikeRandomizer = false;
    bool minIsOff = false;
    bool maxIsOff = false;
    bool originIsOff = false;
    KString vmExpression;
    KString vmExpressionToValue;
    bool sameRow = false;
    bool separateCollapse = false;
    bool collapsed = false;
    bool resizable = true;
    bool resizableY = false;
    bool showName = true;
    bool advanced = false;
    bool machineLearningEnable = true;
    bool generateDoc = true;
    uint32_t color = kNoColor;
    uint32_t groupColor = kNoColor;
    int32_t selectedTab = 0;
    int32_t panelType = 0;
    // Off in a new multiparameter; a stored element without the key reads on.
    bool parameterRangesEnabled = false;
};
