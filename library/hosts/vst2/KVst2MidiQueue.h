#pragma once
// A queue of VST 2 MIDI events between two threads, bounded and allocated
// once: appending copies an event into the pending store; taking swaps the
// pending store with a second one of the same size, so neither side ever
// allocates and the lock is held only for a copy or a swap. The audio thread
// takes without waiting: when the lock is busy the events wait for the next
// block. A full queue drops further events (and counts them) instead of
// growing on the audio thread.
#include "core/locks/KCriticalSectionLock.h"
#include "core/memory/KUntouchedBlock.h"
#include "platform/vst2/Vst2Events.h"

#include <atomic>
#include <cstdint>
#include <span>

class KVst2MidiQueue {
public:
    // More events than one block of any host delivers.
    static constexpr int32_t kCapacity = 1024;

    explicit KVst2MidiQueue(int32_t capacity = kCapacity);
    KVst2MidiQueue(const KVst2MidiQueue&) = delete;
    KVst2MidiQueue& operator=(const KVst2MidiQueue&) = delete;

    // False when the queue is full (or, without wait, the lock busy): the
    // event is dropped.
    bool Append(const vst2::VstMidiEvent& event, bool wait);
    // Whether events wait for a Take (read without the lock, as Take reads it).
    bool HasPending() const { return count_.load(std::memory_order_acquire) != 0; }
    // The pending events in arrival order, moved out; they stay valid until
    // the next Take. Empty when nothing is pending or, without wait, the lock
    // is busy. One thread takes. In line: the audio thread asks twice a
    // block, and almost always finds nothing pending, when the lock is not
    // tried and what the last Take moved out stays where it is.
    std::span<const vst2::VstMidiEvent> Take(bool wait) {
        if (count_.load(std::memory_order_acquire) == 0) return {};
        return TakePending(wait);
    }
    // Events dropped since construction.
    uint32_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    // Take with something pending.
    std::span<const vst2::VstMidiEvent> TakePending(bool wait);

    KCriticalSectionLock lock_;
    // Both stores in pages of their own, written only as events are queued:
    // most plug-ins never take or make MIDI, and the two stores were 64 kB
    // written at creation.
    KUntouchedBlock room_;
    vst2::VstMidiEvent* pending_;
    vst2::VstMidiEvent* taken_;
    // Written under the lock; read without it by Take, which finds it 0 in
    // almost every block and then has nothing to swap (an event appended
    // meanwhile waits for the next Take, as one appended just after would).
    std::atomic<int32_t> count_{0};
    std::atomic<uint32_t> dropped_{0};
    int32_t capacity_;
};
