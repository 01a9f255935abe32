#include "AudioThreadCounter.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VEXHOLT_COUNTER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VEXHOLT_COUNTER_OFF 1
#endif
#endif

#if defined(VEXHOLT_COUNTER_OFF)

namespace testsupport {
bool AudioThreadCounter::Available() { return false; }
AudioThreadCounter::AudioThreadCounter() : startHeap_(0), startWaits_(0), wasActive_(false) {}
AudioThreadCounter::~AudioThreadCounter() = default;
std::size_t AudioThreadCounter::HeapCalls() const { return 0; }
std::size_t AudioThreadCounter::Waits() const { return 0; }
}  // namespace testsupport

#else

#include <dlfcn.h>
#include <errno.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>

#include <cstdarg>

// glibc's own allocator entries, which the replacements below forward to.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

// The test program's own thread-locals live in its static block: no heap call.
thread_local bool tActive = false;
thread_local std::size_t tHeap = 0;
thread_local std::size_t tWaits = 0;

void Heap() {
    if (tActive) ++tHeap;
}
void Wait() {
    if (tActive) ++tWaits;
}

using SyscallFn = long (*)(long, ...);
using MutexFn = int (*)(pthread_mutex_t*);
using RwFn = int (*)(pthread_rwlock_t*);
using CondWaitFn = int (*)(pthread_cond_t*, pthread_mutex_t*);
using CondTimedFn = int (*)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
using SemFn = int (*)(sem_t*);
using SemTimedFn = int (*)(sem_t*, const timespec*);
using SleepFn = int (*)(const timespec*, timespec*);
using ClockSleepFn = int (*)(clockid_t, int, const timespec*, timespec*);
using YieldFn = int (*)();

// The next definition of an entry, looked up on first use. No function-local
// static: its guard may wait on a futex, which comes back here.
template <typename F>
F Next(F& slot, const char* name, const char* version = nullptr) {
    F f = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
    if (f == nullptr) {
        void* found = version != nullptr ? dlvsym(RTLD_NEXT, name, version) : dlsym(RTLD_NEXT, name);
        f = reinterpret_cast<F>(found);
        __atomic_store_n(&slot, f, __ATOMIC_RELEASE);
    }
    return f;
}

SyscallFn gSyscall;
MutexFn gMutexLock, gMutexTryLock;
RwFn gRdLock, gTryRdLock, gWrLock, gTryWrLock;
CondWaitFn gCondWait;
CondTimedFn gCondTimedWait;
SemFn gSemWait;
SemTimedFn gSemTimedWait;
SleepFn gNanosleep;
ClockSleepFn gClockNanosleep;
YieldFn gYield;

}  // namespace

namespace testsupport {

bool AudioThreadCounter::Available() { return true; }

AudioThreadCounter::AudioThreadCounter() : startHeap_(tHeap), startWaits_(tWaits), wasActive_(tActive) {
    tActive = true;
}

AudioThreadCounter::~AudioThreadCounter() { tActive = wasActive_; }

std::size_t AudioThreadCounter::HeapCalls() const { return tHeap - startHeap_; }
std::size_t AudioThreadCounter::Waits() const { return tWaits - startWaits_; }

}  // namespace testsupport

extern "C" {

void* malloc(std::size_t size) {
    Heap();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Heap();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    Heap();
    return __libc_realloc(p, size);
}
void free(void* p) {
    if (p != nullptr) Heap();
    __libc_free(p);
}
void* memalign(std::size_t align, std::size_t size) {
    Heap();
    return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
    Heap();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
    Heap();
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(align, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}

long syscall(long number, ...) {
    va_list list;
    va_start(list, number);
    long a[6];
    for (long& v : a) v = va_arg(list, long);
    va_end(list);
    if (number == SYS_futex) {
        const long op = a[1] & FUTEX_CMD_MASK;
        if (op == FUTEX_WAIT || op == FUTEX_WAIT_BITSET || op == FUTEX_LOCK_PI) Wait();
    }
    return Next(gSyscall, "syscall")(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

int pthread_mutex_lock(pthread_mutex_t* m) {
    if (!tActive) return Next(gMutexLock, "pthread_mutex_lock")(m);
    if (Next(gMutexTryLock, "pthread_mutex_trylock")(m) == 0) return 0;
    Wait();
    return Next(gMutexLock, "pthread_mutex_lock")(m);
}
int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
    if (!tActive) return Next(gRdLock, "pthread_rwlock_rdlock")(l);
    if (Next(gTryRdLock, "pthread_rwlock_tryrdlock")(l) == 0) return 0;
    Wait();
    return Next(gRdLock, "pthread_rwlock_rdlock")(l);
}
int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
    if (!tActive) return Next(gWrLock, "pthread_rwlock_wrlock")(l);
    if (Next(gTryWrLock, "pthread_rwlock_trywrlock")(l) == 0) return 0;
    Wait();
    return Next(gWrLock, "pthread_rwlock_wrlock")(l);
}
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
    Wait();
    return Next(gCondWait, "pthread_cond_wait", "GLIBC_2.3.2")(c, m);
}
int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const timespec* t) {
    Wait();
    return Next(gCondTimedWait, "pthread_cond_timedwait", "GLIBC_2.3.2")(c, m, t);
}
int sem_wait(sem_t* s) {
    Wait();
    return Next(gSemWait, "sem_wait")(s);
}
int sem_timedwait(sem_t* s, const timespec* t) {
    Wait();
    return Next(gSemTimedWait, "sem_timedwait")(s, t);
}
int nanosleep(const timespec* t, timespec* left) {
    Wait();
    return Next(gNanosleep, "nanosleep")(t, left);
}
int clock_nanosleep(clockid_t clock, int flags, const timespec* t, timespec* left) {
    Wait();
    return Next(gClockNanosleep, "clock_nanosleep")(clock, flags, t, left);
}
int sched_yield() {
    Wait();
    return Next(gYield, "sched_yield")();
}

}  // extern "C"

#endif
