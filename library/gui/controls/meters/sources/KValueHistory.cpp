#include "gui/controls/meters/sources/KValueHistory.h"

#include "core/containers/KContainerSupport.h"

#include <algorithm>
#include <bit>

namespace {
constexpr std::size_t kHistoryAlign = 32;
}

KValueHistory::KValueHistory(KValueHistory&& other) noexcept
    : data_(other.data_), capacity_(other.capacity_), length_(other.length_), position_(other.position_) {
    other.data_ = nullptr;
    other.capacity_ = other.length_ = other.position_ = 0;
}

KValueHistory& KValueHistory::operator=(KValueHistory&& other) noexcept {
    if (this != &other) {
        Free();
        data_ = other.data_;
        capacity_ = other.capacity_;
        length_ = other.length_;
        position_ = other.position_;
        other.data_ = nullptr;
        other.capacity_ = other.length_ = other.position_ = 0;
    }
    return *this;
}

void KValueHistory::Free() {
    if (data_ != nullptr) kcontainer::FreeBlock(data_, kHistoryAlign);
    data_ = nullptr;
    capacity_ = length_ = position_ = 0;
}

void KValueHistory::Reserve(int32_t length) {
    if (length <= capacity_) return;
    const int32_t capacity = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(length)));
    auto* block = static_cast<float*>(
        kcontainer::AllocateBlock(static_cast<std::size_t>(capacity) * sizeof(float), kHistoryAlign));
    std::copy(data_, data_ + length_, block);
    if (data_ != nullptr) kcontainer::FreeBlock(data_, kHistoryAlign);
    data_ = block;
    capacity_ = capacity;
}

void KValueHistory::RotateLeft(int32_t k) {
    if (length_ > 0 && k % length_ != 0) std::rotate(data_, data_ + k % length_, data_ + length_);
}

void KValueHistory::SetLength(int32_t n, bool isStatic, float fill) {
    n = std::max(n, 0);
    if (n == length_) return;
    if (isStatic) {
        if (position_ >= n) position_ = 0;
        Reserve(n);
        if (n > length_) std::fill(data_ + length_, data_ + n, fill);
        length_ = n;
        return;
    }
    // Oldest first, then the new length kept at the newest end.
    RotateLeft(position_);
    position_ = 0;
    Reserve(n);
    if (n > length_) {
        std::copy_backward(data_, data_ + length_, data_ + n);
        std::fill(data_, data_ + (n - length_), fill);
    } else {
        std::copy(data_ + (length_ - n), data_ + length_, data_);
    }
    length_ = n;
}

void KValueHistory::Fill(float fill) {
    if (length_ > 0) std::fill(data_, data_ + length_, fill);
    position_ = 0;
}

void KValueHistory::Push(float x) {
    if (length_ < 1) return;
    if (position_ >= length_ || position_ < 0) position_ = 0;
    data_[position_] = x;
    position_ = (position_ + 1) % length_;
}

void KValueHistory::Rebase(int32_t p) {
    if (p < 0) return;
    if (p < length_) {
        RotateLeft((length_ + position_ - p) % length_);
    } else {
        Free();
    }
    position_ = p;
}
