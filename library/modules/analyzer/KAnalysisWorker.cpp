#include "modules/analyzer/KAnalysisWorker.h"

#include <algorithm>
#include <vector>

#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "core/threads/KThread.h"
#include "platform/system/PlatformSleep.h"

namespace {

struct Worker {
    // control: Register and Unregister; clients: the list the thread walks.
    KCriticalSectionLock control;
    KCriticalSectionLock clientsLock;
    std::vector<KAnalysisClient*> clients;
    KThread thread;
    bool running = false;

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

// Never destroyed: clients with static lifetime may leave after the end of main.
Worker& TheWorker() {
    static Worker* w = [] {
        auto* worker = new Worker;
        worker->thread.SetCallable([worker] { return worker->Run(); });
        return worker;
    }();
    return *w;
}

}  // namespace

namespace analysisworker {

void Register(KAnalysisClient& client) {
    Worker& w = TheWorker();
    KLockGuard control(w.control);
    {
        KLockGuard guard(w.clientsLock);
        if (std::find(w.clients.begin(), w.clients.end(), &client) != w.clients.end()) return;
        w.clients.push_back(&client);
    }
    if (!w.running) {
        w.thread.Start();
        w.running = true;
    }
}

void Unregister(KAnalysisClient& client) {
    Worker& w = TheWorker();
    KLockGuard control(w.control);
    bool empty = false;
    {
        KLockGuard guard(w.clientsLock);
        auto it = std::find(w.clients.begin(), w.clients.end(), &client);
        if (it == w.clients.end()) return;
        w.clients.erase(it);
        empty = w.clients.empty();
    }
    if (empty && w.running) {
        w.thread.RequestStop();
        w.thread.Join();
        w.running = false;
    }
}

bool IsRegistered(const KAnalysisClient& client) {
    Worker& w = TheWorker();
    KLockGuard guard(w.clientsLock);
    return std::find(w.clients.begin(), w.clients.end(), &client) != w.clients.end();
}

bool IsRunning() {
    Worker& w = TheWorker();
    KLockGuard control(w.control);
    return w.running;
}

}  // namespace analysisworker
