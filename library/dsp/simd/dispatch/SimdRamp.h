#pragma once
// How the base builds walk a ramp start + i*step, so that a long block and
// the same block cut in two differ only in the last bits: lanes of Block
// values start at start + k*step and each further block adds Block*step to
// every lane (as repeated additions of 4*step); the
// elements after the last full block continue from start + m*step, adding
// step once per element. The double ramps walk lanes of four in pairs
// instead (PairedRampLanes).
#include <cstdint>

namespace SimdKernels::detail {

// Calls use(i, value) for every element in order and returns the value that
// follows the last element (start for count <= 0).
template <int Block, typename T, typename Use>
inline T WalkRamp(int32_t count, T start, T step, Use&& use) {
    static_assert(Block % 4 == 0, "lanes advance by 4*step");
    if (count <= 0) return start;
    const T increment = static_cast<T>(4) * step;
    T lanes[Block];
    for (int k = 0; k < Block; ++k) lanes[k] = start + static_cast<T>(k) * step;
    int32_t i = 0;
    for (; i + Block <= count; i += Block) {
        for (int k = 0; k < Block; ++k) use(i + k, lanes[k]);
        for (int r = 0; r < Block / 4; ++r)
            for (int k = 0; k < Block; ++k) lanes[k] += increment;
    }
    if (i == count) return lanes[0];
    T value = start + static_cast<T>(i) * step;
    for (; i < count; ++i) {
        use(i, value);
        value += step;
    }
    return value;
}

}  // namespace SimdKernels::detail

namespace SimdKernels::detail {

// The same walk handed out in pieces, for kernels that lay ramp values into
// stack buffers chunk by chunk: every piece but the last must be a multiple
// of Block long, and the pieces then give exactly the values of one walk.
template <int Block, typename T>
class RampLanes {
public:
    RampLanes(T start, T step) : start_(start), step_(step) {
        for (int k = 0; k < Block; ++k) lanes_[k] = start + static_cast<T>(k) * step;
    }

    // Writes the values of the next n elements to values[0 .. n-1].
    void Next(T* values, int32_t n) {
        int32_t j = 0;
        const T increment = static_cast<T>(4) * step_;
        for (; j + Block <= n; j += Block) {
            for (int k = 0; k < Block; ++k) values[j + k] = lanes_[k];
            for (int r = 0; r < Block / 4; ++r)
                for (int k = 0; k < Block; ++k) lanes_[k] += increment;
        }
        if (j < n) {
            T value = start_ + static_cast<T>(index_ + j) * step_;
            for (; j < n; ++j) {
                values[j] = value;
                value += step_;
            }
        }
        index_ += n;
    }

private:
    T start_, step_;
    T lanes_[Block];
    int32_t index_ = 0;
};

}  // namespace SimdKernels::detail

namespace SimdKernels::detail {

// The walk of the double ramps, handed out in pieces as RampLanes: blocks of
// four as two lane pairs, (start, start + step) and that pair plus 2*step,
// each further block adding 2*step twice to every lane; the elements after
// the last full block continue from start + m*step, adding step once per
// element.
class PairedRampLanes {
public:
    PairedRampLanes(double start, double step) : start_(start), step_(step), twoSteps_(2.0 * step) {
        lanes_[0] = start;
        lanes_[1] = start + step;
        lanes_[2] = lanes_[0] + twoSteps_;
        lanes_[3] = lanes_[1] + twoSteps_;
    }

    // Writes the values of the next n elements (n > 0) to values[0 .. n-1]
    // and returns the value that follows them.
    double Next(double* values, int32_t n) {
        int32_t j = 0;
        for (; j + 4 <= n; j += 4) {
            for (int k = 0; k < 4; ++k) values[j + k] = lanes_[k];
            for (int k = 0; k < 4; ++k) lanes_[k] = (lanes_[k] + twoSteps_) + twoSteps_;
        }
        double value = lanes_[0];
        if (j < n) {
            value = start_ + static_cast<double>(index_ + j) * step_;
            for (; j < n; ++j) {
                values[j] = value;
                value += step_;
            }
        }
        index_ += n;
        return value;
    }

private:
    double start_, step_, twoSteps_;
    alignas(16) double lanes_[4];  // two SSE2 lane pairs
    int32_t index_ = 0;
};

}  // namespace SimdKernels::detail
