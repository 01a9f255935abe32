#include "dsp/dynamics/follower/KFollowerItemArray.h"

void KFollowerItemArray::Grow(int32_t count) {
    while (Count() < count) {
        items_.push_back(std::make_unique<KFollowerChannelState>());
        pointers_.push_back(items_.back().get());
    }
}

void KFollowerItemArray::Shrink(int32_t count, bool keep) {
    if (count < 0) count = 0;
    if (count >= Count()) return;
    if (!keep)
        for (int32_t i = count; i < Count(); ++i) items_[static_cast<size_t>(i)]->Release();
    items_.resize(static_cast<size_t>(count));
    pointers_.resize(static_cast<size_t>(count));
}

void KFollowerItemArray::ReleaseItemArray(bool keep, bool freeArray) {
    Shrink(0, keep);
    if (freeArray) {
        items_.shrink_to_fit();
        pointers_.shrink_to_fit();
    }
}
