#include "dsp/filters/ReleaseChannelBlocks.h"

void ReleaseChannelBlocks(KBiquadFilter* sections, int32_t count) {
    for (int32_t i = count - 1; i >= 0; --i) { sections[i].pairState.reset(); }
}
