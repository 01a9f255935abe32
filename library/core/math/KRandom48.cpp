#include "core/math/KRandom48.h"

#include "core/math/KSharedRandom.h"

// One state for the whole process: the shared generator's, seeded once when
// the library loads, so that every run of a host draws its own numbers and
// both names of the generator step the same sequence.
uint32_t KRandom48::Next() noexcept { return SharedRandom::Next(); }

uint64_t KRandom48::State() noexcept { return SharedRandom::GetState(); }

void KRandom48::SetState(uint64_t state) noexcept { SharedRandom::SetState(state); }
