#pragma once
// The record a VST 2 host asks for with kEffGetParameterProperties: how a
// parameter steps and shows (a switch, integer bounds, steps, a display
// order and category). The effect fills what it knows, sets the flags that
// say which fields count, and answers 1; 0 means it gives no properties.
// Hosts then take label as the parameter's name, so an answer fills it.
#include <cstdint>

namespace vst2 {

// clang-format off
// VstParameterProperties::flags
inline constexpr int32_t kVstParameterIsSwitch                = 1 << 0;  // two states: off and on
inline constexpr int32_t kVstParameterUsesIntegerMinMax       = 1 << 1;  // minInteger, maxInteger
inline constexpr int32_t kVstParameterUsesFloatStep           = 1 << 2;  // the three float steps
inline constexpr int32_t kVstParameterUsesIntStep             = 1 << 3;  // stepInteger, largeStepInteger
inline constexpr int32_t kVstParameterSupportsDisplayIndex    = 1 << 4;  // displayIndex
inline constexpr int32_t kVstParameterSupportsDisplayCategory = 1 << 5;  // category fields
inline constexpr int32_t kVstParameterCanRamp                 = 1 << 6;
// clang-format on

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];  // kVstMaxLabelLen
    int32_t flags;   // kVstParameter...
    int32_t minInteger;
    int32_t maxInteger;
    int32_t stepInteger;
    int32_t largeStepInteger;
    char shortLabel[8];  // kVstMaxShortLabelLen
    int16_t displayIndex;
    int16_t category;  // 1-based; 0 none
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

static_assert(sizeof(VstParameterProperties) == 152, "the record as hosts lay it out");

}  // namespace vst2
