#include "dsp/eq/processing/KEqChannelState.h"

#include <algorithm>

#include "dsp/dynamics/KLevelDetector.h"

void KEqChannelState::Setup(int32_t count, int32_t biquads) {
    if (sections.size() < static_cast<size_t>(std::max(count, 0))) sections.resize(static_cast<size_t>(count));
    for (KEqGroupStates& s : sections) s.Reserve(biquads);
    if (detectorFilters.size() < sections.size()) detectorFilters.resize(sections.size());
    for (KEqGroupStates& s : detectorFilters) s.Reserve(biquads);
    while (detectors.size() < sections.size()) detectors.push_back(std::make_unique<KDetectorChannelState>());
    Reset();
}

void KEqChannelState::Reset() {
    for (KEqGroupStates& s : sections) s.Clear();
    for (KEqGroupStates& s : detectorFilters) s.Clear();
    for (auto& d : detectors) KLevelDetector::ResetChannel(*d);
    boundGeneration = 0xffffffffu;
    std::fill(std::begin(highPass), std::end(highPass), 0.0);
    std::fill(std::begin(lowPass), std::end(lowPass), 0.0);
    std::fill(std::begin(detectorHighPass), std::end(detectorHighPass), 0.0);
    std::fill(std::begin(detectorLowPass), std::end(detectorLowPass), 0.0);
}
