#pragma once
// Counts every system call the calling thread makes while a scope is active
// (clock reads through the kernel's shared page are no system calls and do
// not count). The kernel's system call user dispatch turns each call made
// while this thread's selector says "block" into a signal, whose handler
// counts the call and makes it on the thread's behalf, so the code under test
// runs on as before. Available() is false where the kernel refuses the
// dispatch; the counts are then zero.
#include <cstddef>

namespace testsupport {

class SystemCallCounter {
public:
    static bool Available();

    SystemCallCounter();
    ~SystemCallCounter();
    SystemCallCounter(const SystemCallCounter&) = delete;
    SystemCallCounter& operator=(const SystemCallCounter&) = delete;

    std::size_t Calls() const;

private:
    std::size_t start_;
};

}  // namespace testsupport
