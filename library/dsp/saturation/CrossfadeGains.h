#pragma once
// Gain pairs of the mix profiles: gainIn rises from 0 at x = 0 to 1 at x = 1
// and weighs the signal the position moves towards; gainOut falls from 1 to 0.
#include <cstdint>

// Curve types, in the order of the ratio module's "Mode" names.
enum KCrossfadeType : uint32_t {
    kCrossfadeSquared = 0,
    kCrossfadeLinear = 1,
    kCrossfadeConstantPower = 2,
    kCrossfadeTransition = 3,
    kCrossfadeFade = 4,
    kCrossfadeFadeSmooth = 5,
    kCrossfadeCut = 6,
    kCrossfadeCutSmooth = 7,
};

// Writes both gains for position x (not clamped). A type above 7 writes
// nothing, so the gains keep their previous values.
void GetCrossfadeGains(const uint32_t* type, double x, float* gainIn, float* gainOut);
