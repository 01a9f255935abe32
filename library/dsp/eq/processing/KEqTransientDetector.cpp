#include "dsp/eq/processing/KEqTransientDetector.h"

#include <algorithm>
#include <cmath>

#include "platform/vector/KVec.h"

namespace {

constexpr int32_t kLongestWindow = 1 << 30;

// A window of x samples: x truncated towards zero, at least 1 (and at most
// 2^30).
int32_t WindowLength(double x) {
    if (x < 2.0) return 1;
    return x >= static_cast<double>(kLongestWindow) ? kLongestWindow : static_cast<int32_t>(x);
}

double FirstWindowSeconds(double window) { return std::max(window, 0.01); }

}  // namespace

int32_t KEqTransientDetector::RoomFor(double window, double rate) {
    return WindowLength(FirstWindowSeconds(window) * rate) + WindowLength(window * rate);
}

void KEqTransientDetector::Setup(double window, double rate) {
    const int32_t n = WindowLength(FirstWindowSeconds(window) * rate);
    const int32_t m = WindowLength(window * rate);
    if (n != first_.length) first_.SetLength(n, nullptr);
    if (m != second_.length) second_.SetLength(m, nullptr);
}

void KEqTransientDetector::Setup(double window, double rate, float* room) {
    const int32_t n = WindowLength(FirstWindowSeconds(window) * rate);
    first_.SetLength(n, room);
    second_.SetLength(WindowLength(window * rate), room + n);
}

void KEqTransientDetector::Window::SetLength(int32_t n, float* room) {
    if (room != nullptr) {
        own.reset();
        data = room;
        capacity = n;
    } else if (n > capacity) {
        own.reset(new float[static_cast<size_t>(n)]);
        data = own.get();
        capacity = n;
    }
    length = n;
    scale = 1.0 / static_cast<double>(n);
    writeIndex = 0;
    sum = 0.0;
    zeroed = false;
}

void KEqTransientDetector::Window::Clear() {
    writeIndex = 0;
    sum = 0.0;
    zeroed = false;
}

void KEqTransientDetector::Window::Prepare() {
    if (zeroed) return;
    if (length > 0) KVec::Zero(data, length);
    zeroed = true;
}

inline void KEqTransientDetector::Window::Add(float v) {
    if (length == 1) {
        // A one-sample window holds the sample alone; its sum is taken the
        // way a whole window's is, not by the running difference.
        data[0] = v;
        sum = static_cast<double>(KVec::Sum(data, 1));
        return;
    }
    const float old = data[writeIndex];
    data[writeIndex] = v;
    sum = sum + (static_cast<double>(v) - static_cast<double>(old));
    if (++writeIndex == length) writeIndex = 0;
}

void KEqTransientDetector::Clear() {
    first_.Clear();
    second_.Clear();
}

void KEqTransientDetector::Process(const float* input, float* output, int32_t frames, double rateRatio,
                                   double coefficient, bool multiply) {
    if (first_.length < 1 || second_.length < 1 || coefficient <= 0.0) {
        for (int32_t i = 0; i < frames; ++i) output[i] = 0.0f;
        return;
    }
    const double k = second_.scale;
    first_.Prepare();
    second_.Prepare();
    for (int32_t i = 0; i < frames; ++i) {
        const float x = input[i];
        first_.Add(x);
        const float rms = static_cast<float>(std::sqrt(std::max(first_.sum * first_.scale, 0.0)));
        const double before = second_.sum;
        second_.Add(rms);
        const double u = std::max(second_.sum * k, 1e-8) / std::max(before * k, 1e-8);
        const double m = u > 1.0 ? std::min((u - 1.0) * rateRatio, coefficient) / coefficient : 0.0;
        output[i] = static_cast<float>(multiply ? m * static_cast<double>(x) : m);
    }
}
