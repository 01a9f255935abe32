#pragma once
// Virtual-memory buffers: an address range reserved once for a buffer's
// maximum size and committed in whole pages as the buffer grows, so that it
// grows without copying and keeps its address.
#include <cstdint>

// The system page size (cached on first use).
int64_t GetVirtualPageSize();

// The base of a reserved, uncommitted range of at least size bytes, or null
// (size 0 or less, or the system refused).
void* ReserveVirtualMemory(int64_t size);

// Commits or decommits pages so that exactly the pages covering newSize bytes
// are committed. Throws "Error reallocating virtual memory: " and the
// system's error text (code 0); the committed range is then unchanged.
void CommitVirtualMemory(void* base, int64_t oldSize, int64_t newSize);

// Releases a whole reserved range; null is ignored.
void ReleaseVirtualMemory(void* base);
