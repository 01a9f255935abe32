#pragma once
// The records of the process-context protocol. A caller that runs a plug-in
// through contexts asks it for the size of its context, gives it that much
// memory (aligned to kContextAlign) to lay the record out in, and then
// passes the record to every operation of one run. Containers nest the
// records of their children inside their own.
#include <cstddef>
#include <cstdint>

class KAudioPlugin;

// The note that starts a run: note number, MIDI channel index (0 .. 15) and
// velocity (0 .. 1). Callers may put more behind these fields.
struct KContextNote {
    int32_t note = 60;
    int32_t channel = 0;
    double velocity = 1.0;
};

// The base record; a plug-in that needs no context of its own gets one of
// these from its container. Records live in caller memory: they are
// destroyed in place (the destructor) and never copied.
struct KProcessContext {
    // Results of the context path.
    static constexpr int32_t kRan = 0;
    static constexpr int32_t kSkipped = 1;
    static constexpr int32_t kRefused = 3;
    // Every record starts at this alignment and is a multiple of it long.
    static constexpr std::size_t kContextAlign = alignof(std::max_align_t);

    explicit KProcessContext(KAudioPlugin* plugin) : owner(plugin) {}
    virtual ~KProcessContext() = default;
    KProcessContext(const KProcessContext&) = delete;
    KProcessContext& operator=(const KProcessContext&) = delete;

    // The protocol's second record operation: nothing here; container
    // records pass it on to the records of their children.
    virtual void Visit() {}

    // Rounds a byte count up to the record alignment.
    static constexpr int32_t Aligned(std::size_t bytes) {
        return static_cast<int32_t>((bytes + kContextAlign - 1) / kContextAlign * kContextAlign);
    }

    KAudioPlugin* owner;
    // Set by the parent's BeginContext when the plug-in takes part in the run.
    bool active = false;
};
