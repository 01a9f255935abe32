#pragma once
// KBlockPlanStamp: whether a module's block plan (the decisions its last
// block made from the parameters alone) still holds: the owner's change
// stamp (KParameterOwner.h) and the channel count are where they were when
// the last block began, and nothing forgot the plan since (set-up, a
// recompute). Begin loads the stamp first, before the block reads any
// parameter; a block that finds the plan not holding asks every decision
// again and keeps it for the next one. Audio thread only (Forget also at
// set-up, under the locks); nothing here allocates or waits.
#include <cstdint>

#include "plugin/parameters/base/KParameterOwner.h"

class KBlockPlanStamp {
public:
    // True when the plan holds for this block; otherwise this block makes it.
    // A block that makes a plan not to be kept (keep false: plans are off)
    // leaves none, so the next one makes it again: the switch is asked only
    // where the stamp did not hold.
    bool Begin(const KParameterOwner& owner, int32_t channels, bool keep = true) {
        const uint32_t stamp = owner.GetChangeStamp();
        if (stamp == stamp_ && channels == channels_) return true;
        stamp_ = stamp;
        channels_ = keep ? channels : -1;
        return false;
    }
    // The next block asks afresh.
    void Forget() { channels_ = -1; }

private:
    uint32_t stamp_ = 0;
    int32_t channels_ = -1;  // -1: no plan
};

// The rests a plan keeps, one bit each (a gain at unity, a panorama at the
// centre): only a rest found is kept, and a block whose plan does not hold
// clears them all, so a rest not kept is asked as on the full road.
class KPlanRests {
public:
    void Clear() { bits_ = 0; }
    bool Kept(uint8_t bit) const { return (bits_ & bit) != 0; }
    // Every one of bits kept.
    bool KeptAll(uint8_t bits) const { return (bits_ & bits) == bits; }
    // found, kept when true.
    bool Note(uint8_t bit, bool found) {
        if (found) bits_ = static_cast<uint8_t>(bits_ | bit);
        return found;
    }

private:
    uint8_t bits_ = 0;
};

// A module's block preparation of its parameters, kept while they stay: only
// a preparation that found no modulation object on any of them (each block
// is then static) and was made with block plans on is kept; a block whose
// stamp moved prepares again (an attachment made or dropped moves it).
class KKeptPreparation {
public:
    // True when the last preparation holds for this block.
    bool Holds(const KParameterOwner& owner) { return stamp_.Begin(owner, 0) && kept_; }
    // After a preparation: kept when plans are on and no block is modulated.
    template <class... Blocks>
    void Note(bool plans, const Blocks&... blocks) {
        kept_ = plans && ((blocks.GetModulation() == nullptr) && ...);
    }
    // Whether the last preparation was kept (it holds while the stamp stays).
    bool Kept() const { return kept_; }
    // The next block prepares afresh.
    void Forget() { stamp_.Forget(); }

private:
    KBlockPlanStamp stamp_;
    bool kept_ = false;
};
