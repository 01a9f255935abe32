#include "AllocationCounter.h"

#include "platform/system/PlatformAlignedMemory.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {
thread_local bool tActive = false;
thread_local std::size_t tAllocations = 0;
thread_local std::size_t tFrees = 0;
std::atomic<std::size_t> gLargest{std::numeric_limits<std::size_t>::max()};

void* CountedAlloc(std::size_t size, std::size_t align) {
    if (tActive) ++tAllocations;
    if (size > gLargest.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (size == 0) size = 1;
    void* p = platform::AlignedAllocate(size, align);
    if (!p) throw std::bad_alloc();
    return p;
}

void CountedFree(void* p) noexcept {
    if (!p) return;
    if (tActive) ++tFrees;
    platform::AlignedFree(p);
}
}  // namespace

namespace testsupport {

AllocationCounter::AllocationCounter() : startAllocations_(tAllocations), startFrees_(tFrees), wasActive_(tActive) {
    tActive = true;
}

AllocationCounter::~AllocationCounter() { tActive = wasActive_; }

std::size_t AllocationCounter::Allocations() const { return tAllocations - startAllocations_; }
std::size_t AllocationCounter::Frees() const { return tFrees - startFrees_; }

AllocationLimit::AllocationLimit(std::size_t largest) : previous_(gLargest.exchange(largest)) {}

AllocationLimit::~AllocationLimit() { gLargest.store(previous_); }

}  // namespace testsupport

void* operator new(std::size_t size) { return CountedAlloc(size, 0); }
void* operator new[](std::size_t size) { return CountedAlloc(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return CountedAlloc(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedAlloc(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size, 0);
    } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size, 0);
    } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { CountedFree(p); }
// The aligned no-throw forms too: a block from the library's operator new must
// never reach this file's operator delete (or the other way round).
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size, static_cast<std::size_t>(a));
    } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size, static_cast<std::size_t>(a));
    } catch (...) { return nullptr; }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { CountedFree(p); }
