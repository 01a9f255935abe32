#include "plugin/base/KChannelModes.h"

namespace {

// clang-format off
const KChannelModeInfo kModes[kChannelModeCount] = {
    {"Left + Right",        2,  2, false},
    {"Left",                1,  2, false},
    {"Right",               1,  2, false},
    {"Mono",                1,  2, true},
    {"Stereo",              1,  2, true},
    {"Mono + Stereo",       2,  2, true},
    {"Left + Right (neg)",  2,  2, false},
    {"Left & zero Right",   1,  2, false},
    {"Right & zero Left",   1,  2, false},
    {"Mono & zero Stereo",  1,  2, true},
    {"Stereo & zero Mono",  1,  2, true},
    {"Surround",            8,  8, false},
    {"Ambisonics",          0, 64, false},
};
// clang-format on

}  // namespace

const KChannelModeInfo& ChannelModeInfo(int32_t index) {
    return kModes[index >= 0 && index < kChannelModeCount ? index : 0];
}

int32_t AmbisonicsChannelCount(int32_t orderChoice, int32_t customCount) {
    if (orderChoice >= 0 && orderChoice < 7) return (orderChoice + 2) * (orderChoice + 2);
    if (orderChoice == 7) return customCount < 1 ? 1 : customCount;
    return 0;
}
