#include "SystemCallCounter.h"

#include <signal.h>
#include <sys/prctl.h>
#include <ucontext.h>

#include <atomic>

// The dispatch's controls, for C library headers that predate it.
#ifndef PR_SET_SYSCALL_USER_DISPATCH
#define PR_SET_SYSCALL_USER_DISPATCH 59
#define PR_SYS_DISPATCH_OFF 0
#define PR_SYS_DISPATCH_ON 1
#define SYSCALL_DISPATCH_FILTER_ALLOW 0
#define SYSCALL_DISPATCH_FILTER_BLOCK 1
#endif

#if defined(__x86_64__)
// A system call made from here while the selector blocks would come back as
// a signal: the handler opens the selector before it calls this.
extern "C" long VexholtTestRawSystemCall(long number, long a, long b, long c, long d, long e, long f);
asm(R"(
    .text
    .globl VexholtTestRawSystemCall
    .type VexholtTestRawSystemCall, @function
VexholtTestRawSystemCall:
    mov %rdi, %rax
    mov %rsi, %rdi
    mov %rdx, %rsi
    mov %rcx, %rdx
    mov %r8, %r10
    mov %r9, %r8
    mov 8(%rsp), %r9
    syscall
    ret
    .size VexholtTestRawSystemCall, .-VexholtTestRawSystemCall
)");
#endif

namespace {

// The test program's own thread-locals live in its static block: reading
// them makes no call.
thread_local volatile char tSelector = SYSCALL_DISPATCH_FILTER_ALLOW;
thread_local std::size_t tCalls = 0;

// 0 not tried, 1 handler installed, -1 refused.
std::atomic<int> gHandler{0};
void* gRestorer = nullptr;

#if defined(__x86_64__)
void OnSystemCall(int, siginfo_t* info, void* context) {
    tSelector = SYSCALL_DISPATCH_FILTER_ALLOW;
    ++tCalls;
    greg_t* r = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    r[REG_RAX] = VexholtTestRawSystemCall(info->si_syscall, r[REG_RDI], r[REG_RSI], r[REG_RDX], r[REG_R10], r[REG_R8],
                                          r[REG_R9]);
    tSelector = SYSCALL_DISPATCH_FILTER_BLOCK;
}
#endif

// The handler, installed once for the program.
bool Install() {
#if defined(__x86_64__)
    int state = gHandler.load();
    if (state == 0) {
        struct sigaction action {};
        action.sa_sigaction = OnSystemCall;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        struct sigaction installed {};
        // The C library's return from a handler is itself a system call:
        // its few bytes are left out of the dispatch.
        state = sigaction(SIGSYS, &action, nullptr) == 0 && sigaction(SIGSYS, nullptr, &installed) == 0 &&
                        installed.sa_restorer != nullptr
                    ? 1
                    : -1;
        if (state == 1) gRestorer = reinterpret_cast<void*>(installed.sa_restorer);
        gHandler.store(state);
    }
    return state == 1;
#else
    return false;
#endif
}

bool DispatchOn() {
    return prctl(PR_SET_SYSCALL_USER_DISPATCH, PR_SYS_DISPATCH_ON, reinterpret_cast<unsigned long>(gRestorer), 16UL,
                 &tSelector) == 0;
}
void DispatchOff() { prctl(PR_SET_SYSCALL_USER_DISPATCH, PR_SYS_DISPATCH_OFF, 0UL, 0UL, 0UL); }

}  // namespace

namespace testsupport {

bool SystemCallCounter::Available() {
    if (!Install()) return false;
    // The dispatch on and off again: the kernel may refuse it (too old, or a
    // filter of the container's).
    if (!DispatchOn()) return false;
    DispatchOff();
    return true;
}

// The dispatch is on for this thread only while a scope counts, so that no
// child the thread starts later inherits it.
SystemCallCounter::SystemCallCounter() : start_(tCalls) {
    if (Install() && DispatchOn()) tSelector = SYSCALL_DISPATCH_FILTER_BLOCK;
}

SystemCallCounter::~SystemCallCounter() {
    if (tSelector != SYSCALL_DISPATCH_FILTER_BLOCK) return;
    tSelector = SYSCALL_DISPATCH_FILTER_ALLOW;
    DispatchOff();
}

std::size_t SystemCallCounter::Calls() const { return tCalls - start_; }

}  // namespace testsupport
