#pragma once
// The tuner's pitch detection mode as a value: "Robust", "Spectrum",
// "Loudest frequency"; a text that names no mode reads as "Robust".
#include "multiband/analyzer/tuners/KTunerSettings.h"
#include "plugin/values/numbers/KEnumValue.h"

struct KPitchDetectionModeItems {
    static constexpr int32_t kCount = 3;
    static constexpr int32_t kFallback = 0;
    static const KKeywordTable<kCount>& Keywords() { return KTunerSettings::ModeKeywords(); }
};

using KPitchDetectionModeValue = KEnumValue<KPitchDetectionModeItems>;
