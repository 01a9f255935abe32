#pragma once
// Counts heap calls made through operator new / delete on the calling thread
// while a scope is active. Linking a test that uses it replaces the global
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

}  // namespace testsupport
