#pragma once
// How an AAX host learns about the plug-in: the plug-in information record,
// the stem-format codes, the channel configurations a plug-in's channel range
// gives, and the description of the effect into the host's collection with
// one component per configuration.
#include "platform/aax/AaxDescriptors.h"

#include <cstdint>
#include <vector>

// Filled by KAAXDispatchGetPluginInformation; 18 bytes, as callers allocate it.
struct __attribute__((packed)) KAAXPluginInfo {
    int32_t inputBuses;
    int32_t outputBuses;
    int32_t minChannels;
    int32_t maxChannels;
    uint8_t midiInput;
    uint8_t midiOutput;
};
static_assert(sizeof(KAAXPluginInfo) == 18, "the caller's record");

enum class KAaxStemTable { Plain, Ambisonic };

struct KAaxConfiguration {
    int32_t step;
    int32_t inputs;
    int32_t outputs;
    int32_t number;
    KAaxStemTable table;
};

inline constexpr uint32_t kAaxNoStemFormat = 0xFF9C0000u;
inline constexpr uint32_t kAaxStereoStemFormat = 0x00010002u;
inline constexpr uint32_t kAaxVendorCode = AaxFourCharCode("Trwk");
inline constexpr uint32_t kAaxProductCode = AaxFourCharCode("Vxht");
inline constexpr uint32_t kAaxConfigurationIdBase = 0x3E112B17u;
inline constexpr uint32_t kAaxPackageVersion = 0x20900u;
inline constexpr uint32_t kAaxEffectCategory = 2;

// The stem-format code of a channel count in one of the two tables.
uint32_t AaxStemFormat(int32_t channels, KAaxStemTable table);

// The configurations of a channel range lo..hi, in description order.
std::vector<KAaxConfiguration> AaxConfigurations(int32_t lo, int32_t hi);

// Describes the effect (name, category, creation procedures, one component
// per configuration) from the plug-in information.
void DescribeAaxEffect(AAX_IEffectDescriptor& effect, const KAAXPluginInfo& info);
