#pragma once
// A worker of a KWorkerPool: a KThread whose Run is the pool's worker loop.
#include "core/threads/KThread.h"

class KTask;
class KWorkerPool;

class KWorkerThread : public KThread {
public:
    explicit KWorkerThread(KWorkerPool* pool) : pool_(pool) {}
    // The pool stops and joins its workers before it deletes them.
    ~KWorkerThread() override { Join(); }

    int32_t Run() override;

    KWorkerPool* Pool() const { return pool_; }

private:
    friend class KWorkerPool;
    KWorkerPool* pool_;
    // The task it is running, null between tasks (guarded by the pool lock).
    KTask* currentTask_ = nullptr;
};
