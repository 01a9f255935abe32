#pragma once
// Address ranges reserved once and committed page by page. Failures record
// the thread's last error for the caller's error text.
#include <cstddef>

namespace platform {

// The system page size, cached after the first call.
std::size_t PageSize();

// Reserves an inaccessible range of at least size bytes (rounded up to whole
// pages); null on failure or for size 0.
void* ReserveMemory(std::size_t size);
// Makes [address, address + size) readable and writable; page aligned.
bool CommitMemory(void* address, std::size_t size);
// Gives the pages back to the system and makes them inaccessible again; the
// range stays reserved. A later commit sees zeroed pages.
bool DecommitMemory(void* address, std::size_t size);
// Releases a whole range returned by ReserveMemory; null is ignored.
bool ReleaseMemory(void* base);

// Readable and writable zeroed pages of their own (size rounded up to whole
// pages), resident only once written; null on failure or for size 0.
void* MapPages(std::size_t size);
// Gives back pages from MapPages with the size they were asked with.
bool UnmapPages(void* address, std::size_t size);

}  // namespace platform
