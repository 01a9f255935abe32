#pragma once
// The dynamics engine's display side on the audio thread: its four meter
// connections (input, side chain, output, gain reduction), the display lock
// they are fed under, and the receiver of its published level and gain
// signals.
//
// The audio thread only tries the display lock: while the editor holds it
// (connecting or tearing meters down) the block's meters are skipped, never
// waited for. Connecting and disconnecting wait for it, so a feed is never
// replaced while a block is feeding it.
#include <array>
#include <atomic>
#include <cstdint>

#include "core/locks/KCriticalSectionLock.h"

class KMeterFeed;

enum class KVandrelMeter : int32_t { Input, SideChain, Output, GainReduction };

// What the engine publishes after each block: the compressor stage's
// detected level and its gain (with the gain-reduction offset) per channel.
// Both arrive under the display lock, tried (a busy lock skips them for
// that block), so the receiver is never replaced while it is called.
class KVandrelSignalReceiver {
public:
    virtual void PublishLevelSignal(const float* const* signals, int32_t count, int32_t channels) = 0;
    virtual void PublishGainSignal(const float* const* signals, int32_t count, int32_t channels) = 0;

protected:
    ~KVandrelSignalReceiver() = default;
};

class KVandrelMeters {
public:
    static constexpr int32_t kMeterCount = 4;

    // Off the audio thread: the feed a meter goes to (null: none; not owned).
    void Connect(KVandrelMeter which, KMeterFeed* feed);
    KMeterFeed* Connection(KVandrelMeter which) const {
        return feeds_[static_cast<size_t>(which)].load(std::memory_order_acquire);
    }
    // Off the audio thread: the receiver of the published signals (null:
    // none; not owned).
    void SetSignalReceiver(KVandrelSignalReceiver* receiver);

    KCriticalSectionLock& DisplayLock() { return displayLock_; }

    // Audio thread. A block of each channel to the connected feeds (each feed
    // keeps to what its display shows); false when the display lock was busy
    // and nothing was fed. Which meters lists what to feed in one lock hold.
    struct Block {
        KVandrelMeter meter;
        const float* const* channels;  // null: this meter is skipped
    };
    bool Feed(const Block* blocks, int32_t blockCount, int32_t count, int32_t channels);
    bool HasConnection() const;
    // True when the compressor stage's level and gain are wanted this block
    // (a gain-reduction meter or a receiver of published signals); the
    // stage writes them only then.
    bool WantsStageSignals() const;

    // Audio thread: the two published signals, each when it is switched on.
    void PublishLevels(const float* const* levels, int32_t count, int32_t channels);
    void PublishGains(const float* const* gains, int32_t count, int32_t channels);
    void SetPublishLevels(bool on) { publishLevels_ = on; }
    void SetPublishGains(bool on) { publishGains_ = on; }
    bool PublishesLevels() const { return publishLevels_; }
    bool PublishesGains() const { return publishGains_; }

private:
    KCriticalSectionLock displayLock_;
    std::array<std::atomic<KMeterFeed*>, kMeterCount> feeds_{};
    std::atomic<KVandrelSignalReceiver*> receiver_{nullptr};
    bool publishLevels_ = true;
    bool publishGains_ = true;
};
