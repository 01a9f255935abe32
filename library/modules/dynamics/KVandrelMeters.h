#pragma once
// The dynamics engine's display side on the audio thread: its four meter
// connections (input, side chain, output, gain reduction), fed under the
// engine's display lock, and the hand-over of its detected level and gain to
// the plug-in's published signals.
//
// The audio thread only tries the display lock: while the editor holds it
// (connecting or tearing meters down) the block's meters are skipped, never
// waited for. Connecting and disconnecting wait for it, so a feed is never
// replaced while a block is feeding it.
#include <array>
#include <atomic>
#include <cstdint>

class KAudioPlugin;
class KMeterFeed;

enum class KVandrelMeter : int32_t { Input, SideChain, Output, GainReduction };

class KVandrelMeters {
public:
    static constexpr int32_t kMeterCount = 4;

    // The engine whose display lock, options and published signals these are.
    explicit KVandrelMeters(KAudioPlugin& engine) : engine_(engine) {}

    // Off the audio thread: the feed a meter goes to (null: none; not owned).
    void Connect(KVandrelMeter which, KMeterFeed* feed);
    KMeterFeed* Connection(KVandrelMeter which) const {
        return feeds_[static_cast<size_t>(which)].load(std::memory_order_acquire);
    }

    // Audio thread. A block of each channel to the connected feeds (each feed
    // keeps to what its display shows); false when the display lock was busy
    // and nothing was fed. Which meters lists what to feed in one lock hold.
    struct Block {
        KVandrelMeter meter;
        const float* const* channels;  // null: this meter is skipped
    };
    bool Feed(const Block* blocks, int32_t blockCount, int32_t count, int32_t channels);
    // Whether any meter is connected: one flag, set with the feeds under the
    // display lock, so a block asks one load instead of every feed.
    bool HasConnection() const { return connected_.load(std::memory_order_acquire); }
    // True when the compressor stage's level and gain are wanted this block
    // (a gain-reduction meter, an owner or the engine's own gain-signal
    // outputs); the stage writes them only then.
    bool WantsStageSignals() const;
    // True when, besides, the stage's level is taken by someone this block:
    // the engine's options publish it and its owner takes it (a list whose
    // slot meter for it nobody can read does not); the stage writes its
    // level meter only then. Audio thread, once a block.
    bool WantsStageLevels() const;

    // Audio thread: the engine's published signals (KAudioPlugin's
    // PublishLevelSignal and PublishGainSignal), each while the engine's
    // options switch it on. peak is the largest level of them all when the
    // stage knows it, NaN when it does not.
    void PublishLevels(const float* const* levels, int32_t count, int32_t channels, float peak);
    void PublishGains(const float* const* gains, int32_t count, int32_t channels);

private:
    KAudioPlugin& engine_;
    std::array<std::atomic<KMeterFeed*>, kMeterCount> feeds_{};
    std::atomic<bool> connected_{false};
};
