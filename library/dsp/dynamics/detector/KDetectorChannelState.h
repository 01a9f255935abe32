#pragma once
// One channel's running state of a level detector. The owner keeps one per
// channel and passes it to every call; KLevelDetector::InitChannel binds it to
// a detector and sizes its windows.
#include <cstdint>

#include "dsp/filters/KMovingMaximum.h"
#include "dsp/filters/KMovingSum.h"

class KLevelDetector;

struct KDetectorChannelState {
    KDetectorChannelState();
    KDetectorChannelState(const KDetectorChannelState&) = delete;
    KDetectorChannelState& operator=(const KDetectorChannelState&) = delete;

    // Returns the doubles to their start values and frees both windows'
    // storage (the record stays usable after the next InitChannel).
    void Release();

    double preLevel = 0.0;            // averaging / hold stage, power units
    double level = 0.0;               // detector output y, amplitude
    double lowestLevel = -1.0;        // IsSettled record
    double blockMaximum = 0.0;        // largest output of the last block (see KLevelDetector::KeepBlockMaximum)
    double attackCoefficient = 0.0;   // copy of the detector's
    double releaseCoefficient = 0.0;  // current; adapts in modes 1 to 5
    double releaseSamples = 0.0;      // adaptive release time T (modes 1, 2)
    KMovingSum rmsWindow;             // true-RMS moving mean of the power
    KMovingMaximum holdWindow;        // sliding maximum over hold length + 1
    // The log state the level came from when the last block ended inside
    // a release, so that the next block goes on from it rather than from the
    // logarithm of the rounded level: results do not depend on where blocks
    // end. It counts only while level is still logLevelOf (-1: none).
    double logLevel = 0.0;
    double logLevelOf = -1.0;
    uint8_t stepCounter = 0;  // samples since the last release-time recompute
    // The release time (in samples) a release-time rule last turned into a
    // coefficient, and that coefficient: a rule that lands on the same time
    // again, as it does while the level stays on one side of the threshold
    // or the time rests at a bound, takes it without the exponential. The
    // pair always agrees (OnePoleCoefficient(0) is 0).
    double ruleSamples = 0.0;
    double ruleCoefficient = 0.0;
    // The level runs' four-step powers of a one-pole coefficient, kept with
    // the channel with the coefficient they were built from (NaN: none), so
    // that a block builds them only when its coefficient differs from that
    // one. Keyed by the value alone, they never need clearing. Rows: the
    // powers c, c^2, c^3, c^4, then c, c^2, c^3 and 1 - c in every lane.
    struct GroupPowers {
        double of = __builtin_nan("");
        double rows[5][4] = {};
    };
    GroupPowers attackPowers;
    GroupPowers releasePowers;
    // Set on the other channels while fully linked blocks run the first
    // channel's state alone; the next block that runs them separately starts
    // them from the first one's (TakeStateOf), not from where they rested.
    bool followsFirst = false;
    const KLevelDetector* detector = nullptr;

    // The running state of lead: levels, coefficients and the windows'
    // contents (these only where the window lengths agree and the storage
    // holds them: nothing is allocated, so it may run on the audio thread).
    void TakeStateOf(const KDetectorChannelState& lead);
};

// Before a block that runs the channels' states separately: every state
// that followed the first one takes its state.
void TakeFirstStateWhereFollowed(KDetectorChannelState* const* states, int32_t channels);
// After a fully linked block that ran only the first state.
void MarkFollowingFirst(KDetectorChannelState* const* states, int32_t channels);
