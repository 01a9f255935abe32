#pragma once
// The framework's one shared random generator: a 48-bit linear congruential
// state for the whole process, stepped as state = (state * 25214903917 + 11)
// mod 2^48 and seeded from the millisecond clock when the library loads
// (SharedRandom holds the state; tests set it). A draw is bits 16 to 47 of
// the new state; concurrent draws each take a step of their own.
#include <cstdint>

class KRandom48 {
public:
    // Steps the shared state and returns bits 16 to 47 of the new state.
    static uint32_t Next() noexcept;
    // The state as it stands (48 bits) and a way to set it (tests, seeding).
    static uint64_t State() noexcept;
    static void SetState(uint64_t state) noexcept;
};
