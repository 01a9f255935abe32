#pragma once
// An adapter's hold of one host block (KBlockFrame::TryEnterHostBlock): taken
// on entry to the host's process call, before any parameter point, bypass,
// MIDI event or channel layout is touched, and released when the call ends.
// Not held: a set-up or load has the plug-in, and the block passes the host's
// own buffers through.
#include "plugin/base/KAudioPlugin.h"

class KHostBlockHold {
public:
    // Held, the host's changes that met the plug-in busy come first, in order.
    explicit KHostBlockHold(KAudioPlugin& plugin) : plugin_(plugin), held_(plugin.Frame().TryEnterHostBlock(plugin)) {
        if (held_) plugin_.ApplyHeldParameterChanges();
    }
    ~KHostBlockHold() {
        if (held_) plugin_.Frame().LeaveHostBlock(plugin_);
    }
    KHostBlockHold(const KHostBlockHold&) = delete;
    KHostBlockHold& operator=(const KHostBlockHold&) = delete;

    bool Held() const { return held_; }

private:
    KAudioPlugin& plugin_;
    bool held_;
};

// Copies input channel c to output channel c where both exist and silences
// the other outputs: what a held block gives the host, from the host's own
// tables only. Either table may hold null entries; in and out may be the same
// buffer.
void PassHostChannels(const float* const* inputs, int32_t inputCount, float* const* outputs, int32_t outputCount,
                      int32_t frames);
