#include "multiband/analyzer/engine/KAnalysisWorker.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "core/threads/KThread.h"
#include "platform/system/PlatformSleep.h"

namespace {

struct Worker {
    KCriticalSectionLock clientsLock;
    std::vector<KAnalysisClient*> clients;
    KThread thread;

    int32_t Run() {
        while (!thread.StopRequested()) {
            {
                KLockGuard guard(clientsLock);
                for (KAnalysisClient* c : clients) c->ProcessPending();
            }
            platform::SleepMilliseconds(analysisworker::kPeriodMs);
        }
        return 0;
    }
};

// The worker lives only while it has clients: a library a host unloads
// leaves nothing behind, and a client leaving after the end of main finds
// the constant-initialised lock and no worker.
std::mutex gControl;
Worker* gWorker = nullptr;

}  // namespace

namespace analysisworker {

void Register(KAnalysisClient& client) {
    std::lock_guard control(gControl);
    if (gWorker == nullptr) {
        auto* worker = new Worker;
        worker->thread.SetCallable([worker] { return worker->Run(); });
        worker->clients.push_back(&client);
        gWorker = worker;
        worker->thread.Start();
        return;
    }
    KLockGuard guard(gWorker->clientsLock);
    if (std::find(gWorker->clients.begin(), gWorker->clients.end(), &client) == gWorker->clients.end())
        gWorker->clients.push_back(&client);
}

void Unregister(KAnalysisClient& client) {
    std::lock_guard control(gControl);
    if (gWorker == nullptr) return;
    bool empty = false;
    {
        KLockGuard guard(gWorker->clientsLock);
        auto it = std::find(gWorker->clients.begin(), gWorker->clients.end(), &client);
        if (it == gWorker->clients.end()) return;
        gWorker->clients.erase(it);
        empty = gWorker->clients.empty();
    }
    if (empty) {
        gWorker->thread.RequestStop();
        gWorker->thread.Join();
        delete gWorker;
        gWorker = nullptr;
    }
}

bool IsRegistered(const KAnalysisClient& client) {
    std::lock_guard control(gControl);
    if (gWorker == nullptr) return false;
    KLockGuard guard(gWorker->clientsLock);
    return std::find(gWorker->clients.begin(), gWorker->clients.end(), &client) != gWorker->clients.end();
}

bool IsRunning() {
    std::lock_guard control(gControl);
    return gWorker != nullptr;
}

}  // namespace analysisworker
