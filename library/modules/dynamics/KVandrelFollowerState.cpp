#include "modules/dynamics/KVandrelFollowerState.h"

#include "platform/vector/KVec.h"

void KVandrelFollowerState::Resize(int32_t count) {
    const int32_t n = count < 0 ? 0 : count;
    if (n != channels) {
        detectors = n > 0 ? std::make_unique<KDetectorChannelState[]>(static_cast<size_t>(n)) : nullptr;
        detectorPointers.assign(static_cast<size_t>(n), nullptr);
        for (int32_t c = 0; c < n; ++c) detectorPointers[static_cast<size_t>(c)] = &detectors[static_cast<size_t>(c)];
        // A dropped channel's filter state frees what it owns with it.
        filters.resize(static_cast<size_t>(n));
        filters.shrink_to_fit();
        delays.resize(static_cast<size_t>(n));
        delays.shrink_to_fit();
        channels = n;
    }
    // A line that never received a length holds nothing to clear.
    for (KDelayLine& line : delays)
        if (line.length > 0 && line.samples.data != nullptr) KVec::Zero(line.samples.data, line.samples.size);
}
