#pragma once
// Release of a DSP owner's fixed section sets when the owner is destroyed:
// the pair state each section may hold is freed; the set keeps its size.
#include <cstdint>

#include "dsp/simd/filters/KBiquadFilter.h"

// Frees the pair state of every section of a set, last first.
void ReleaseChannelBlocks(KBiquadFilter* sections, int32_t count);
template <int32_t N>
void ReleaseChannelBlocks(KBiquadFilter (&sections)[N]) {
    ReleaseChannelBlocks(sections, N);
}
