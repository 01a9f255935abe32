#pragma once
// What the sub-block scheduler asks of the parameter ramps (the host's
// scheduled automation points): where the next ramp must be re-evaluated, so
// that every sub-block starts exactly at a ramp boundary. A plug-in without
// ramps has none, and the scheduler splits only at MIDI events and at the
// maximum sub-block length.
#include <cstdint>

class KSubBlockRamps {
public:
    // Before the sub-blocks of a block of count samples: the length up to the
    // first point where a ramp must be re-evaluated; may lower maxStep.
    virtual int32_t Prepare(int32_t count, int32_t& maxStep, int32_t minStep) = 0;
    // The ramps advance by count samples; answers the next limit.
    virtual int32_t Process(int32_t count, int32_t maxStep) = 0;
    virtual void Finish() = 0;
    // The smaller of limit and the next boundary of every scheduled record
    // (limit when nothing is scheduled).
    virtual int32_t LimitByBoundaries(int32_t limit) = 0;

protected:
    KSubBlockRamps() = default;
    ~KSubBlockRamps() = default;
    KSubBlockRamps(const KSubBlockRamps&) = default;
    KSubBlockRamps& operator=(const KSubBlockRamps&) = default;
};
