#pragma once
// The block's transport as the arpeggiator reads it: the host's tempo (beats
// per minute), its position at the block start in quarter notes, whether it
// plays, and the sample rate the block's offsets count in.
struct KArpTransport {
    double tempo = 120.0;
    double position = 0.0;
    bool playing = false;
    double sampleRate = 48000.0;
};
