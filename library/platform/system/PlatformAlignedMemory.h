#pragma once
// Blocks of the C heap with an alignment, for code that replaces the global
// operator new: every block from AlignedAllocate, aligned or not, goes back
// through AlignedFree (the system's aligned heap needs its own free).
#include <cstddef>

namespace platform {

// size bytes aligned to align (a power of two); an align up to that of
// max_align_t is the plain heap's. Null when the heap has no room.
void* AlignedAllocate(std::size_t size, std::size_t align);
void AlignedFree(void* block);

}  // namespace platform
