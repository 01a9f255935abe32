#include "dsp/eq/KEqSectionStateList.h"

#include <bit>
#include <utility>

KEqSectionStateList::KEqSectionStateList(KEqSectionStateList&& other) noexcept { *this = std::move(other); }

KEqSectionStateList& KEqSectionStateList::operator=(KEqSectionStateList&& other) noexcept {
    if (this == &other) return *this;
    block_ = std::move(other.block_);
    count_ = std::exchange(other.count_, 0);
    capacity_ = std::exchange(other.capacity_, kInline);
    if (block_.get() != nullptr) {
        data_ = reinterpret_cast<KEqSectionState*>(block_.get());
    } else {
        data_ = inline_;
        std::memcpy(static_cast<void*>(inline_), other.inline_,
                    static_cast<std::size_t>(count_) * sizeof(KEqSectionState));
    }
    other.data_ = other.inline_;
    return *this;
}

void KEqSectionStateList::MoveTo(KUntouchedBlock block, int32_t capacity) {
    auto* fresh = reinterpret_cast<KEqSectionState*>(block.get());
    if (count_ > 0)
        std::memcpy(static_cast<void*>(fresh), data_, static_cast<std::size_t>(count_) * sizeof(KEqSectionState));
    block_ = std::move(block);
    data_ = fresh;
    capacity_ = capacity;
}

void KEqSectionStateList::Reserve(int32_t room) {
    if (room <= capacity_) return;
    MoveTo(KUntouchedBlock::Pages(static_cast<std::size_t>(room) * sizeof(KEqSectionState)), room);
}

void KEqSectionStateList::Grow(int32_t count) {
    const auto capacity = static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(count)));
    MoveTo(KUntouchedBlock(static_cast<std::size_t>(capacity) * sizeof(KEqSectionState)), capacity);
}

void KEqSectionStateList::Free() {
    block_ = KUntouchedBlock();
    data_ = inline_;
    count_ = 0;
    capacity_ = kInline;
}
