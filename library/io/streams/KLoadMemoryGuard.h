#pragma once
// The boundary between outside data and the allocator: a load that runs out
// of memory (a file or chunk describing more than the process may hold)
// fails like any other refused input, with a KException, never with
// std::bad_alloc.
#include <new>

// Throws "Not enough memory to load the data." (code 256).
[[noreturn]] void ThrowLoadOutOfMemory();

// Runs load; std::bad_alloc from it becomes that KException.
template <class Load>
void RunLoadWithinMemory(Load&& load) {
    try {
        load();
    } catch (const std::bad_alloc&) { ThrowLoadOutOfMemory(); }
}
