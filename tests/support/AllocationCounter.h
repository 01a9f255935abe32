#pragma once
// Counts heap calls made through operator new / delete on the calling thread
// while a scope is active, and makes large ones fail on every thread while a
// limit is held. Linking a test that uses either replaces the global
// operator new and delete of that test program.
#include <cstddef>

namespace testsupport {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Heap calls (allocations plus frees) seen on this thread since construction.
    std::size_t Allocations() const;
    std::size_t Frees() const;

private:
    std::size_t startAllocations_;
    std::size_t startFrees_;
    bool wasActive_;
};

// While it lives, every operator new of more than largest bytes, on any
// thread, throws std::bad_alloc (as a machine out of memory does).
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t largest);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    std::size_t previous_;
};

}  // namespace testsupport
