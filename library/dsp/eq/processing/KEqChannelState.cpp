#include "dsp/eq/processing/KEqChannelState.h"

#include <algorithm>

void KEqChannelState::Setup(int32_t count, int32_t biquads) {
    if (sections.size() < static_cast<size_t>(std::max(count, 0))) sections.resize(static_cast<size_t>(count));
    for (KEqGroupStates& s : sections) s.Reserve(biquads);
    Reset();
}

void KEqChannelState::Reset() {
    for (KEqGroupStates& s : sections) s.Clear();
    std::fill(std::begin(highPass), std::end(highPass), 0.0);
    std::fill(std::begin(lowPass), std::end(lowPass), 0.0);
}
