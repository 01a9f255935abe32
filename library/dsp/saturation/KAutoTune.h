#pragma once
// Snaps a detected pitch (as a real MIDI note number) towards the nearest
// allowed note: the deviation from the note is smoothed and removed by a share
// that ramps up after each note change. One per pitch modulator.
#include <cstdint>

class KAutoTune {
public:
    double Speed = 0.5;                                          // 0..1: how fast the correction takes effect
    double Depth = 0.5;                                          // 0..1: how closely the deviation is followed
    double SampleRate = 0.0;                                     // set by the owner before use
    int32_t Note = -1;                                           // the allowed note last snapped to, -1 for none
    double Input = -1.0;                                         // the last input note
    double Output = -1.0;                                        // the last output note
    double Amount = 0.0;                                         // share of the deviation removed, 0..1
    double RampRate = 0.0;                                       // growth of Amount per sample
    double Deviation = 0.0;                                      // smoothed input - note
    double SmoothingLength = 0.0;                                // time constant of the smoothing, in samples
    uint8_t Allowed[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};  // per pitch class, C first

    KAutoTune();

    // Ramp rate and smoothing length from Speed, Depth and SampleRate; call
    // after any of them changes.
    void UpdateCoefficients();

    // The allowed note nearest to x, or a negative value for none.
    int32_t FindNearestNote(double x) const;

    // One block of count samples with input note x; sets Output.
    void Process(double x, int32_t count);
};
