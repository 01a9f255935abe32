#pragma once
// One channel's biquad memories for the sections of a shape EQ, in section
// order. The room a set-up reserves for the most sections the EQ can design
// lies on pages of its own: a product instance holds dozens of these lists,
// most of whose EQs never design a section, and room that is never written
// then costs no resident memory. Without a reserve the list grows on the heap
// as a small array would (inline room for four, then powers of two).
#include <cstdint>
#include <cstring>

#include "core/memory/KUntouchedBlock.h"
#include "dsp/simd/filters/KBiquadFilter.h"

struct KEqSectionState {
    double s[kBiquadStateSize];
};

class KEqSectionStateList {
public:
    KEqSectionStateList() = default;
    KEqSectionStateList(KEqSectionStateList&& other) noexcept;
    KEqSectionStateList& operator=(KEqSectionStateList&& other) noexcept;
    KEqSectionStateList(const KEqSectionStateList&) = delete;
    KEqSectionStateList& operator=(const KEqSectionStateList&) = delete;

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    KEqSectionState& operator[](int32_t index) { return data_[index]; }
    const KEqSectionState& operator[](int32_t index) const { return data_[index]; }
    KEqSectionState* begin() { return data_; }
    KEqSectionState* end() { return data_ + count_; }

    // Off the audio thread: room for at least `room` states on pages of
    // their own, keeping the states there are (left unwritten beyond them).
    void Reserve(int32_t room);
    // Sets the count; new states are zeroed, the room never shrinks. Within
    // the room no heap or system call is made and only the new states'
    // bytes are written.
    void SetCount(int32_t count) {
        if (count < 0) count = 0;
        if (count > capacity_) Grow(count);
        if (count > count_)
            std::memset(static_cast<void*>(data_ + count_), 0,
                        static_cast<std::size_t>(count - count_) * sizeof(KEqSectionState));
        count_ = count;
    }
    // Empties the list and gives its room back.
    void Free();

private:
    static constexpr int32_t kInline = 4;
    // Moves the states into a block of `capacity` states (own pages or heap).
    void MoveTo(KUntouchedBlock block, int32_t capacity);
    void Grow(int32_t count);

    KEqSectionState inline_[kInline];
    KUntouchedBlock block_;
    // inline_ or the block's states.
    KEqSectionState* data_ = inline_;
    int32_t count_ = 0;
    int32_t capacity_ = kInline;
};
