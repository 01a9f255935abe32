#pragma once
// The surround set-up of a plug-in: ambisonics order choice, custom channel
// count and per-channel enable flags, and its stored form.
#include "io/xml/KXmlNode.h"

#include <cstdint>
#include <vector>

struct KSurroundSettings {
    static constexpr int32_t kMaxChannels = 64;
    int32_t ambisonicsOrder = 0;
    int32_t customChannels = 10;
    uint8_t channelEnabled[kMaxChannels] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// "SurroundChannelsEnable" (one '1' or '0' a channel, written only when some
// channel is off; absent on a read: every channel on), the ambisonics choices
// and the "SurroundVolume" element of the per-channel gains (dropped when it
// holds nothing). The channels counted are those of gains, at most
// kMaxChannels.
void StoreSurroundSettings(KXmlNode& node, const KStoreContext& context, KSurroundSettings& surround,
                           std::vector<double>& gains);
