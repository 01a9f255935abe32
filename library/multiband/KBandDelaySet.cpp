#include "multiband/KBandDelaySet.h"

#include <algorithm>

#include "platform/vector/KVec.h"

void KBandDelaySet::Resize(int32_t bands, int32_t lines) {
    bands_.resize(static_cast<std::size_t>(std::max(bands, 0)));
    for (auto& entry : bands_) {
        const auto n = static_cast<std::size_t>(std::max(lines, 0));
        while (entry.size() < n) entry.push_back(std::make_unique<KDelayLine>());
        entry.resize(n);
    }
}

void KBandDelaySet::Silence() {
    for (auto& entry : bands_)
        for (auto& line : entry)
            if (line->length > 0) KVec::Zero(line->samples.data, line->length);
}
