#pragma once
// The per-channel follower items of a dynamics module. Items are held by
// pointer, so they never move once built; dropping items releases their
// storage unless the caller keeps it.
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/dynamics/follower/KFollowerChannelState.h"

class KFollowerItemArray {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    KFollowerChannelState& operator[](int32_t index) { return *items_[static_cast<size_t>(index)]; }
    KFollowerChannelState* const* Pointers() { return pointers_.data(); }

    // Grows to count items built new (channel-count changes, not per block).
    void Grow(int32_t count);
    // Shrinks to count items (below 0 counts as 0): the items from count on
    // are released (their storage freed) unless keep is set, then dropped.
    void Shrink(int32_t count, bool keep);
    // Releases every item (unless keep) and empties the array; freeArray
    // also gives back the array's own storage.
    void ReleaseItemArray(bool keep, bool freeArray);

private:
    std::vector<std::unique_ptr<KFollowerChannelState>> items_;
    std::vector<KFollowerChannelState*> pointers_;
};
