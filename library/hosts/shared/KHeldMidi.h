#pragma once
// The host's MIDI of blocks that met the plug-in held by a set-up or load,
// kept in order for the blocks that run next (VST 3, AAX; the VST 2 queue,
// which the host fills from another thread, holds its own with the same
// room). Sized for a load of a second and more at a dense host's rate: an
// event every 4 samples at 48 kHz (12,000 a second, eight in every block of
// 32). Beyond that room a message is not kept and is counted (Lost). When
// the plug-in runs again the messages go to its queue at most half that
// queue's room a block, and a block's own MIDI waits behind what is still
// held, so the plug-in's queue never overflows and nothing is reordered.
//
// Threads: only the host's processing thread; the room is made at
// construction, so nothing here allocates.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class KAudioPlugin;

class KHeldMidi {
public:
    static constexpr int32_t kCapacity = 16384;
    static constexpr std::size_t kPerBlock = 512;

    KHeldMidi();
    KHeldMidi(const KHeldMidi&) = delete;
    KHeldMidi& operator=(const KHeldMidi&) = delete;

    void Keep(const uint8_t message[4]);
    bool Pending() const { return next_ < messages_.size(); }
    // The next of the held messages to the plug-in, at the block's start.
    void Release(KAudioPlugin& plugin);
    // To the plug-in at its offset, or behind the messages still held.
    void ScheduleOrKeep(KAudioPlugin& plugin, int32_t offset, const uint8_t message[4]);
    uint32_t Lost() const { return lost_.load(std::memory_order_relaxed); }

private:
    std::vector<std::array<uint8_t, 4>> messages_;
    std::size_t next_ = 0;  // the first one not yet given to the plug-in
    std::atomic<uint32_t> lost_{0};
};
