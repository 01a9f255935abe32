#pragma once
// The calling thread's identity, distinct for every live thread: on Linux
// its thread pointer, read in line where the library's thread id is a call;
// elsewhere the address of a variable of its own. For "does this thread
// hold it" tests that store the holder's identity and compare with it.

[[gnu::always_inline]] inline const void* CurrentThreadIdentity() {
#if defined(__linux__)
    return __builtin_thread_pointer();
#else
    static thread_local const char own = 0;
    return &own;
#endif
}
