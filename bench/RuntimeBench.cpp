// Costs of the runtime's hot paths: a pooled scratch buffer taken and
// returned (one thread and four threads on one pool), an uncontended shared
// hold of the reader/writer lock as the audio thread takes it, and the
// critical section tried through the lock interface as every plug-in block
// does, beside the library mutex tried and released (baseline).
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KReadWriteLock.h"
#include "core/memory/KPooledBuffer.h"

#include <benchmark/benchmark.h>

#include <mutex>

static void BM_PooledBufferTakeReturn(benchmark::State& state) {
    const int32_t size = static_cast<int32_t>(state.range(0));
    KPooledBuffer* warm = AllocatePooledBuffer(size);
    ReleasePooledBuffer(warm);
    for (auto _ : state) {
        KPooledBuffer* block = AllocatePooledBuffer(size);
        benchmark::DoNotOptimize(block->data);
        ReleasePooledBuffer(block);
    }
    state.SetLabel("take/return pair");
}
BENCHMARK(BM_PooledBufferTakeReturn)->Arg(4096)->Arg(200000)->Threads(1)->Threads(4)->UseRealTime();

static void BM_ReadWriteLockSharedUncontended(benchmark::State& state) {
    static KReadWriteLock lock;
    for (auto _ : state) {
        lock.Lock(false, false, false);
        lock.Unlock(false);
    }
    state.SetLabel("shared lock + unlock");
}
BENCHMARK(BM_ReadWriteLockSharedUncontended);

static void BM_ReadWriteLockSharedNested(benchmark::State& state) {
    KReadWriteLock lock;
    lock.Lock(true, false, false);  // a thread that already reads
    for (auto _ : state) {
        lock.Lock(false, false, false);
        lock.Unlock(false);
    }
    lock.Unlock(false);
}
BENCHMARK(BM_ReadWriteLockSharedNested);

static void BM_CriticalSectionUncontended(benchmark::State& state) {
    KCriticalSectionLock lock;
    for (auto _ : state) {
        lock.Lock(true, true, false);
        lock.Unlock(true);
    }
}
BENCHMARK(BM_CriticalSectionUncontended);

static void BM_CriticalSectionTryThroughInterface(benchmark::State& state) {
    KCriticalSectionLock section;
    KLock* lock = &section;
    benchmark::DoNotOptimize(lock);
    for (auto _ : state) {
        if (lock->Lock(false, false, false)) lock->Unlock(false);
    }
    state.SetLabel("try + unlock through KLock");
}
BENCHMARK(BM_CriticalSectionTryThroughInterface);

static void BM_Baseline_LibraryMutexTry(benchmark::State& state) {
    std::mutex mutex;
    for (auto _ : state) {
        if (mutex.try_lock()) mutex.unlock();
        benchmark::ClobberMemory();
    }
    state.SetLabel("std::mutex try_lock + unlock");
}
BENCHMARK(BM_Baseline_LibraryMutexTry);
