#include "plugin/meters/KTimeGraph.h"

#include <algorithm>
#include <cmath>

#include "core/locks/KLockGuard.h"

KTimeGraph::KTimeGraph(int32_t room) : room_(std::max(room, 0)) {}

void KTimeGraph::SetChannels(int32_t channels, double rate) {
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    shownChannels_ = std::clamp(channels, 0, room_);
    sampleRate_ = rate;
    const double samples = std::nearbyint(settings_.secondsPerPixel * rate);
    // A rate of 0 (not set up yet) or a NaN setting still gives one sample.
    samplesPerPixel_ = samples >= 1.0 && samples < 2147483647.0 ? static_cast<int32_t>(samples) : 1;
    series_.resize(static_cast<size_t>(shownChannels_));
    for (std::vector<float>& s : series_) s.assign(kColumns, 0.0f);
    ClearLocked();
}

void KTimeGraph::Reset() {
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    for (std::vector<float>& s : series_) std::fill(s.begin(), s.end(), 0.0f);
    ClearLocked();
    ++refreshCount_;
}

void KTimeGraph::ClearLocked() { position_ = 0; }

const float* KTimeGraph::Series(int32_t channel) const {
    if (channel < 0 || channel >= shownChannels_) return nullptr;
    return series_[static_cast<size_t>(channel)].data();
}
