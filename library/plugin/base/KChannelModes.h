#pragma once
// The channel modes of a plug-in: which host channels a mode takes and how
// many it processes, and the channel counts of the ambisonics orders.
#include <cstdint>

enum class KChannelMode : int32_t {
    LeftRight = 0,
    Left = 1,
    Right = 2,
    Mono = 3,
    Stereo = 4,
    MonoStereo = 5,
    LeftRightNegated = 6,
    LeftZeroRight = 7,
    RightZeroLeft = 8,
    MonoZeroStereo = 9,
    StereoZeroMono = 10,
    Surround = 11,
    Ambisonics = 12,
};

inline constexpr int32_t kChannelModeCount = 13;

struct KChannelModeInfo {
    const char* text;     // "Left + Right" ...
    int32_t processes;    // channels the mode processes (Ambisonics: by order)
    int32_t takesAtMost;  // host channels it takes at most
    bool midSide;
};

// The row of a mode index; an index outside 0 .. 12 gives the row of mode 0.
const KChannelModeInfo& ChannelModeInfo(int32_t index);

// Channels of an ambisonics order choice: choices 0 to 6 are the orders 1 to 7
// ((order + 1)^2 channels), choice 7 the custom count (at least 1); other
// choices count as 0.
int32_t AmbisonicsChannelCount(int32_t orderChoice, int32_t customCount);
