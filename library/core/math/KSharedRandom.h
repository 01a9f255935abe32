#pragma once
// The process-wide pseudo-random source: the 48-bit linear congruential
// generator of the drand48 family (multiplier 0x5DEECE66D, addend 11),
// seeded from the millisecond timer when the program loads. Each draw is one
// atomic update of the shared state, so concurrent draws never return the
// same step twice and the sequence from a given state is always the same.
#include <cstdint>

class SharedRandom {
public:
    static constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
    static constexpr uint64_t kAddend = 11;
    static constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;

    // Advances the state and returns bits 16 to 47 of the new state.
    static uint32_t Next();
    // lo + Next() mod (hi - lo + 1), for lo <= hi.
    static int32_t NextInRange(int32_t lo, int32_t hi);
    // Next(), with 0xFFFFFFFF (the "no identifier" value) mapped to 0.
    static uint32_t NextIdentifier();

    static uint64_t GetState();
    static void SetState(uint64_t state);

    // One generator step on a given state.
    static constexpr uint64_t Step(uint64_t state) { return (state * kMultiplier + kAddend) & kMask; }
};
