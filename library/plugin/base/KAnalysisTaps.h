#pragma once
// KAnalysisTaps: sixteen points of a plug-in's processing that displays can
// listen to. The plug-in's DSP hands a tap the channels of a sub-block
// (Capture); after the sub-block the plug-in feeds every tap that holds
// samples to its spectrum analyzer, then to its tuner, and empties it. An
// editor puts an analyzer or a tuner into the tap its "source" names.
//
// The taps know the displays only as sinks: the analyzers live above the
// plug-in base.
//
// Threads:
// - audio thread: Capture and Feed. While no tap has a sink (a closed
//   editor) both cost one atomic load. Feed only tries the taps' lock: a
//   block that meets an editor attaching or detaching is not shown, the
//   audio thread never waits for it. No heap, no system call.
// - editor (GUI) thread: Attach and DetachAll, under the taps' lock, so a
//   sink is never deleted while the audio thread feeds it.
// - set-up: SetSampleRate, under the plug-in's lock, then the taps' lock.
#include <array>
#include <atomic>
#include <cstdint>

#include "core/locks/KCriticalSectionLock.h"

class KLock;

// What hangs on a tap: an analyzer's or a tuner's audio side.
class KAnalysisTapSink {
public:
    virtual ~KAnalysisTapSink() = default;
    // Audio thread: channels pointers of frames samples.
    virtual void FeedTap(const float* const* channels, int32_t frames, int32_t channelCount) = 0;
    // Set-up: the plug-in's processing rate and its lock, which the sink's
    // own set-up takes.
    virtual void SetTapSampleRate(double rate, KLock* ownerLock) = 0;
};

class KAnalysisTaps {
public:
    static constexpr int32_t kTaps = 16;
    // Channels a tap keeps; further ones are not shown.
    static constexpr int32_t kMaxChannels = 8;

    KAnalysisTaps() = default;
    KAnalysisTaps(const KAnalysisTaps&) = delete;
    KAnalysisTaps& operator=(const KAnalysisTaps&) = delete;

    // Audio thread: the sub-block's channels at tap (1 .. 16). The pointers
    // must stay valid until the sub-block's Feed. A tap without a sink, or
    // out of range, takes nothing.
    void Capture(int32_t tap, const float* const* channels, int32_t channelCount, int32_t frames);
    // Audio thread, after a sub-block. Forced in line: every nested
    // plug-in's block feeds, and as a call it cost several times its test.
    [[gnu::always_inline]] void Feed() {
        if (active_.load(std::memory_order_relaxed)) FeedPending();
    }

    // Editor thread: the sinks of tap (1 .. 16), either may be null; they
    // replace what the tap held. With a known rate they are set up for it
    // first. Not while the caller holds the plug-in's lock.
    void Attach(int32_t tap, KAnalysisTapSink* analyzer, KAnalysisTapSink* tuner);
    // Editor thread: every tap forgets its sinks; when this returns none of
    // them is fed any more.
    void DetachAll();

    // Set-up: every sink at the rate, with the plug-in's lock.
    void SetSampleRate(double rate, KLock* ownerLock);

    bool IsActive() const { return active_.load(std::memory_order_relaxed); }
    KCriticalSectionLock& Lock() { return lock_; }

private:
    struct Tap {
        // Written and read by the audio thread only.
        int32_t frames = 0;
        int32_t channelCount = 0;
        std::array<const float*, kMaxChannels> channels = {};
        // Written under the lock by the editor; read by the audio thread
        // under the lock and, for the quick look of Capture, without it.
        std::atomic<KAnalysisTapSink*> analyzer{nullptr};
        std::atomic<KAnalysisTapSink*> tuner{nullptr};
    };

    void FeedPending();
    void UpdateActive();

    KCriticalSectionLock lock_;
    std::array<Tap, kTaps> taps_;
    std::atomic<bool> active_{false};
    double rate_ = 0.0;
    KLock* ownerLock_ = nullptr;
    uint32_t generation_ = 0;
};
