#pragma once
// The biquad memories of one EQ filter group in one channel: four doubles per
// biquad (y1, x1, y2, x2). Storage is reserved when the EQ is set up, so that
// preparing the states on the audio thread never allocates while the group
// stays within the reserve. A channel state hands every group a slice of one
// block of its own (Attach), so an EQ's hundreds of groups cost one
// allocation; a group on its own reserves storage of its own.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "dsp/simd/filters/KBiquadFilter.h"

class KEqGroupStates {
public:
    // Room for this many biquads in storage of the group's own, unless the
    // room it has is enough (set-up only; may allocate). The states kept
    // stay; the room beyond is not cleared (Prepare clears what it uses).
    void Reserve(int32_t biquads);
    // Takes room for `biquads` biquads at `storage`, which the caller keeps
    // alive and in place while the group uses it (set-up only). The group
    // starts empty, as after Clear.
    void Attach(double* storage, int32_t biquads);
    // Makes room for `biquads` states; when the count differs from the one
    // last prepared every state starts from silence. Allocates only past
    // the reserve.
    void Prepare(int32_t biquads) {
        // A block whose group kept its count finds its states in place: the
        // runners ask every block, so that test costs no call.
        if (biquads == prepared_ && static_cast<size_t>(biquads) * kBiquadStateSize <= size_) return;
        PrepareChanged(biquads);
    }
    // Forgets every state and the prepared count (storage kept).
    void Clear() {
        size_ = 0;
        prepared_ = 0;
    }
    double* State(int32_t biquad) { return data_ + static_cast<size_t>(biquad) * kBiquadStateSize; }
    int32_t Prepared() const { return prepared_; }

private:
    // Prepare for a count other than the one last prepared (or a first one).
    void PrepareChanged(int32_t biquads);
    // Moves the states in use to storage of the group's own of `capacity`
    // doubles.
    void Grow(size_t capacity);

    double* data_ = nullptr;
    size_t capacity_ = 0;  // doubles at data_
    size_t size_ = 0;      // doubles in use: cleared by Prepare, kept by Reserve
    std::unique_ptr<double[]> own_;
    int32_t prepared_ = 0;
};
