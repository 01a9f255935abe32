#include "dsp/spectral/splitter/KTransientDetector.h"

#include "dsp/support/KDspArray.h"

#include <algorithm>
#include <cmath>

double KTransientDetector::CeilingFor(double a) {
    return ((((((6571.60321045 * a - 4340.17949486) * a + 1110.73858786) * a - 139.423931897) * a + 9.19609538838) * a -
             0.354776623542) *
            a) +
           0.01040297688;
}

void KTransientDetector::Configure(double averagingTime, double releaseTime, double frameRate) {
    averagingTime_ = averagingTime;
    releaseTime_ = releaseTime;
    frameRate_ = frameRate;
    sensitivity_ = frameRate / 44100.0;

    const double frames = std::trunc(averagingTime * frameRate);
    // At most a minute of frames at any rate, so a wild setting cannot ask
    // for an absurd ring.
    const int32_t length = frames >= 1.0 ? static_cast<int32_t>(std::min(frames, 1048576.0)) : 1;
    if (length != length_) {
        DspSetCount(ring_, length);
        DspZero(ring_);
        length_ = length;
        inverseLength_ = 1.0 / length;
        position_ = 0;
        runningSum_ = 0.0;
    }
    ceiling_ = CeilingFor(averagingTime);
    const double product = frameRate * releaseTime;
    decay_ = std::fabs(product) < 1e-10 ? 0.0 : std::exp(-1.0 / product);
}

void KTransientDetector::Reset() {
    position_ = 0;
    runningSum_ = 0.0;
    DspZero(ring_);
    envelope_ = 0.0;
}

float KTransientDetector::Process(float level) {
    if (length_ < 1) { return 0.0f; }
    const double previous = std::max(runningSum_ * inverseLength_, 1e-8);
    float& oldest = ring_[position_];
    runningSum_ += static_cast<double>(level) - oldest;
    oldest = level;
    if (++position_ >= length_) { position_ = 0; }
    const double current = std::max(runningSum_ * inverseLength_, 1e-8);
    double rise = 0.0;
    const double ratio = current / previous;
    if (ratio > 1.0 && ceiling_ > 0.0) {
        rise = static_cast<float>(std::min((ratio - 1.0) * sensitivity_, ceiling_) / ceiling_);
    }
    envelope_ = std::max(decay_ * envelope_, rise);
    return static_cast<float>(std::min(envelope_, 1.0));
}

void KTransientDetectorList::SetCount(int32_t n, bool shrink) {
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (count < detectors_.size()) {
        if (shrink) { detectors_.resize(count); }
        return;
    }
    detectors_.reserve(count);
    while (detectors_.size() < count) { detectors_.push_back(std::make_unique<KTransientDetector>()); }
}

void KTransientDetectorLists::SetCount(int32_t n) {
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (count < lists_.size()) {
        lists_.resize(count);
        return;
    }
    lists_.reserve(count);
    while (lists_.size() < count) { lists_.push_back(std::make_unique<KTransientDetectorList>()); }
}
