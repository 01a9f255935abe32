#pragma once
// A plug-in's scheduled parameter changes: the automation queue, whether
// host changes are placed sample-accurately, the counter that holds reports
// to the host back, and the interpolation passes the sub-block scheduler
// runs over the queue. The plug-in takes the locks and finds the rows; this
// places a change by the block state it is given and runs the passes.
//
// Threads: Edit, Drop and Clear run under the plug-in's state lock held
// exclusively; Prepare, Process and Finish on the audio thread under it held
// shared. A thread that runs audio blocks marks itself once (MarkAudioThread)
// and then never waits for a plug-in's locks when it schedules a change.
#include "plugin/hostparams/KAutomationQueue.h"

#include <atomic>
#include <cstdint>

class KParameter;

// What scheduling a parameter change needs of the plug-in's block state.
struct KAutomationTiming {
    int32_t factor = 1;               // oversampling factor in use
    int32_t halfDelay = 0;            // half the up-filter delay, processing samples
    int32_t controllerSmoothing = 0;  // samples a controller change ramps over
    bool asleep = false;
    bool applyAtOnce = false;  // no block processed since set-up
};

class KHostAutomation {
public:
    // Value changes smaller than this count as none.
    static constexpr double kValueEpsilon = 1e-8;

    // A change of parameter (at row) to value at offset host samples into
    // the next block: at once when the offset is 0 or less, events are not
    // sample-accurate or the plug-in sleeps; otherwise queued at its
    // processing position (at once after all when no record is left, rather
    // than allocating on the audio thread).
    void Edit(KParameter& parameter, int32_t offset, int32_t row, double value, const KAutomationTiming& timing);
    void Drop(int32_t row) { queue_.Drop(row); }
    void Clear() { queue_.Clear(); }
    // Room for the scheduled changes of count rows.
    void Reserve(int32_t count) { queue_.Reserve(count); }

    // The interpolation passes (see KAutomationQueue), each guarded: an
    // exception inside answers the whole block or the limit.
    bool Idle() const { return queue_.Idle(); }
    int32_t Prepare(int32_t blockLength, int32_t& maxPiece, int32_t finePiece, bool jump);
    int32_t Process(int32_t pieceLength, int32_t limit);
    void Finish();

    const KAutomationQueue& Queue() const { return queue_; }
    bool SampleAccurate() const { return sampleAccurate_; }
    void SetSampleAccurate(bool on) { sampleAccurate_ = on; }
    // Raised while reports to the host are held back (a sweep of values the
    // host already has, or an echo of its own).
    std::atomic<int32_t>& Suppression() { return suppression_; }

    // Marks the calling thread as one that runs audio blocks (for good).
    static void MarkAudioThread();
    static bool RunsAudio();

private:
    KAutomationQueue queue_;
    bool sampleAccurate_ = true;
    std::atomic<int32_t> suppression_{0};
};
