#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/events/KEventQueue.h"
#include "core/threads/KSemaphore.h"
#include "core/threads/KTask.h"
#include "core/threads/KThread.h"
#include "core/threads/KWorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex gOrderMutex;
std::vector<std::string> gOrder;
std::atomic<int> gReports{0};

void Record(const std::string& s) {
    std::lock_guard<std::mutex> lock(gOrderMutex);
    gOrder.push_back(s);
}

// A task that runs a function; optionally not ready.
class FunctionTask : public KTask {
public:
    explicit FunctionTask(std::function<void()> work) : work_(std::move(work)) {}
    void Execute(KWorkerPool*, KWorkerThread*) override {
        runs.fetch_add(1);
        work_();
    }
    bool IsReady() override { return ready.load(); }
    std::atomic<int> runs{0};
    std::atomic<bool> ready{true};

private:
    std::function<void()> work_;
};

// Holds a worker until opened.
struct Gate {
    std::atomic<bool> open{false};
    std::atomic<bool> entered{false};
    void Pass() {
        entered = true;
        while (!open.load()) std::this_thread::yield();
    }
    void WaitEntered() {
        while (!entered.load()) std::this_thread::yield();
    }
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        gOrder.clear();
        gReports = 0;
        previous_ = SetSystemExceptionHook([](const KString&) { gReports.fetch_add(1); });
    }
    void TearDown() override { SetSystemExceptionHook(previous_); }
    KSystemExceptionHook previous_ = nullptr;
};

}  // namespace

TEST(KWorkerPoolCount, AutomaticCountIsAtLeastEight) {
    EXPECT_EQ(KWorkerPool::AutomaticThreadCount(0), 8);
    EXPECT_EQ(KWorkerPool::AutomaticThreadCount(4), 8);
    EXPECT_EQ(KWorkerPool::AutomaticThreadCount(16), 16);
    KWorkerPool pool;
    pool.SetThreadCount(-1);
    const int32_t expected = GetHardwareThreadCount() < 8 ? 8 : GetHardwareThreadCount();
    EXPECT_EQ(pool.ThreadCount(), expected);
    pool.SetThreadCount(expected);  // the same count changes nothing
    EXPECT_EQ(pool.ThreadCount(), expected);
    pool.SetPriorityIndex(5);  // unprivileged: accepted as a no-op
    pool.SetThreadCount(2);
    EXPECT_EQ(pool.ThreadCount(), 2);
}

TEST_F(PoolTest, HigherQueuesRunFirst) {
    KWorkerPool pool;
    pool.SetThreadCount(1);
    Gate gate;
    FunctionTask blocker([&] { gate.Pass(); });
    FunctionTask low([] { Record("low"); }), mid([] { Record("mid"); }), high([] { Record("high"); });
    ASSERT_TRUE(pool.Schedule(&blocker, 2));
    gate.WaitEntered();
    ASSERT_TRUE(pool.Schedule(&low, 0));
    ASSERT_TRUE(pool.Schedule(&mid, 2));
    ASSERT_TRUE(pool.Schedule(&high, 4));
    EXPECT_FALSE(pool.Schedule(&low, 4));  // queued already: stays in queue 0
    EXPECT_EQ(pool.QueuedCount(0), 1);
    EXPECT_EQ(pool.QueuedCount(4), 1);
    gate.open = true;
    low.Wait();
    mid.Wait();
    high.Wait();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"high", "mid", "low"}));
}

TEST_F(PoolTest, RunningTaskRerunsOnceWhenAsked) {
    KWorkerPool pool;
    pool.SetThreadCount(2);
    Gate gate;
    FunctionTask task([&] { gate.Pass(); });
    ASSERT_TRUE(pool.Schedule(&task, 4));
    gate.WaitEntered();
    EXPECT_FALSE(pool.Schedule(&task, 4, false));
    EXPECT_TRUE(pool.Schedule(&task, 4, true));
    EXPECT_TRUE(pool.Schedule(&task, 0, true));  // chained to itself already
    gate.open = true;
    task.Wait(true);
    EXPECT_EQ(task.runs.load(), 2);
}

TEST_F(PoolTest, ChainedTaskRunsAfterAndSecondChainIsRefused) {
    KWorkerPool pool;
    pool.SetThreadCount(2);
    FunctionTask first([] { Record("first"); }), second([] { Record("second"); }), third([] {});
    first.SetNextTask(&second);
    first.SetNextTask(&second);  // the same: nothing changes
    try {
        first.SetNextTask(&third);
        ADD_FAILURE() << "no exception";
    } catch (const KException& e) { EXPECT_TRUE(e.Message() == "Next task already set."); }
    pool.Schedule(&first, 1);
    first.Wait();
    second.Wait();
    // second may still be queued when first turns idle: wait until it ran.
    while (second.runs.load() == 0) std::this_thread::yield();
    second.Wait();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(first.NextTask(), nullptr);
}

TEST_F(PoolTest, TaskThatIsNotReadyStaysQueuedUntilAWakeUp) {
    KWorkerPool pool;
    pool.SetThreadCount(1);
    FunctionTask waiting([] { Record("waiting"); });
    waiting.ready = false;
    pool.Schedule(&waiting, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(waiting.State(), KTask::kQueued);
    waiting.ready = true;
    FunctionTask other([] { Record("other"); });
    pool.Schedule(&other, 0);  // wakes a worker, which finds both
    waiting.Wait();
    other.Wait();
    EXPECT_EQ(waiting.runs.load(), 1);
}

TEST_F(PoolTest, ExceptionsFinishTheTaskAndSpareTheWorker) {
    KWorkerPool pool;
    pool.SetThreadCount(1);
    int run = 0;
    FunctionTask throwing([&] { throw KException(KString(run++ == 0 ? "a" : "b")); });
    pool.Schedule(&throwing, 2);
    throwing.Wait();
    pool.Schedule(&throwing, 2);
    throwing.Wait();
    EXPECT_TRUE(throwing.ErrorText() == "a\nb");

    FunctionTask foreign([] { throw std::runtime_error("not ours"); });
    pool.Schedule(&foreign, 2);
    foreign.Wait();  // returns: the task was finished
    EXPECT_EQ(foreign.State(), KTask::kIdle);
    EXPECT_EQ(gReports.load(), 1);
    FunctionTask after([] { Record("after"); });
    pool.Schedule(&after, 2);  // the single worker is still alive
    after.Wait();
    EXPECT_EQ(after.runs.load(), 1);
}

TEST_F(PoolTest, StopWorkersWaitsForTheRunningTaskAndKeepsTheQueue) {
    KWorkerPool pool;
    pool.SetThreadCount(1);
    std::atomic<bool> finished{false};
    // The task goes on only once this thread has seen it run: on a loaded
    // machine this thread could otherwise wake after the task had ended and
    // wait for a run it had missed.
    std::atomic<bool> entered{false};
    std::atomic<bool> seen{false};
    FunctionTask longTask([&] {
        entered = true;
        while (!seen.load()) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        finished = true;
    });
    FunctionTask queued([] { Record("queued"); });
    pool.Schedule(&longTask, 2);
    while (!entered.load()) std::this_thread::yield();
    pool.Schedule(&queued, 0);
    seen = true;
    pool.StopWorkers();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(pool.ThreadCount(), 0);
    // Either the worker took the queued task before it saw the stop, or the
    // task waits for new workers.
    pool.SetThreadCount(1);
    queued.Wait();
    while (queued.runs.load() == 0) std::this_thread::yield();
}

TEST_F(PoolTest, ShutdownAndDestructionOnlyUnlinkTasks) {
    FunctionTask idle([] {});
    idle.Wait();  // idle: returns at once
    FunctionTask dropped([] { Record("dropped"); });
    {
        KWorkerPool pool;
        pool.SetThreadCount(1);
        Gate gate;
        FunctionTask blocker([&] { gate.Pass(); });
        pool.Schedule(&blocker, 4);
        gate.WaitEntered();
        pool.Schedule(&dropped, 0);
        gate.open = true;
        blocker.Wait();
        dropped.ready = false;  // so that the worker leaves it queued
        pool.Schedule(&idle, 0);
        idle.Wait();
    }
    // Tasks on the stack: a pool that deleted them would crash here.
    dropped.Wait();
    EXPECT_EQ(dropped.State(), KTask::kIdle);

    KWorkerPool noWorkers;
    FunctionTask waiting([] {});
    noWorkers.Schedule(&waiting, 1);
    EXPECT_EQ(noWorkers.QueuedCount(1), 1);
    {
        FunctionTask destroyedWhileQueued([] {});
        noWorkers.Schedule(&destroyedWhileQueued, 1);
    }
    EXPECT_EQ(noWorkers.QueuedCount(1), 1);
}

TEST_F(PoolTest, ManyTasksFromManyThreads) {
    KWorkerPool pool;
    pool.SetThreadCount(4);
    std::atomic<int> total{0};
    std::vector<std::unique_ptr<FunctionTask>> tasks;
    for (int i = 0; i < 64; ++i) tasks.push_back(std::make_unique<FunctionTask>([&] { total.fetch_add(1); }));
    std::vector<std::thread> schedulers;
    for (int t = 0; t < 4; ++t)
        schedulers.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round)
                for (int i = t * 16; i < t * 16 + 16; ++i) {
                    tasks[i]->Wait();
                    pool.Schedule(tasks[i].get(), i % 5);
                }
        });
    for (auto& s : schedulers) s.join();
    for (auto& task : tasks) task->Wait();
    EXPECT_EQ(total.load(), 640);
}

TEST(KThread, RunsEventsAndReportsItsResult) {
    KEventQueue finishedQueue;
    struct Observer : KEventReceiver {
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        std::thread::id startedOn;
        void OnStarted(const KThreadPayload& p) {
            started++;
            startedOn = std::this_thread::get_id();
            EXPECT_EQ(p.queue, nullptr);
        }
        void OnFinished(const KThreadPayload&) { finished++; }
    } observer;
    KThread thread;
    std::thread::id ranOn;
    thread.SetCallable([&] {
        ranOn = std::this_thread::get_id();
        return 7;
    });
    thread.StartedEvent().AddHandler(&observer, &Observer::OnStarted);
    thread.FinishedEvent().AddHandler(&observer, &Observer::OnFinished);
    thread.SetFinishedQueue(&finishedQueue);
    EXPECT_EQ(thread.State(), KThread::kNotRunning);
    thread.SetPriority(2);  // creates the thread suspended
    EXPECT_TRUE(thread.HasSystemThread());
    EXPECT_EQ(observer.started.load(), 0);
    thread.Start();
    while (thread.State() == KThread::kStarted) std::this_thread::yield();
    EXPECT_EQ(thread.State(), 7u);
    thread.Join();
    EXPECT_EQ(observer.started.load(), 1);
    EXPECT_EQ(observer.startedOn, ranOn);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(observer.finished.load(), 0);  // posted, not yet drained
    finishedQueue.ExecutePendingEvents();
    EXPECT_EQ(observer.finished.load(), 1);
    EXPECT_THROW(thread.SetPriority(7), KException);
    thread.Start();  // a second run on a fresh system thread
    thread.Join();
    finishedQueue.ExecutePendingEvents();
    EXPECT_EQ(observer.finished.load(), 2);
}

TEST(KThread, DestructorWaitsForARunningThread) {
    std::atomic<bool> entered{false}, done{false};
    {
        KThread thread;
        thread.SetCallable([&] {
            entered = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
            return 0;
        });
        thread.Start();
        while (!entered.load()) std::this_thread::yield();
    }
    EXPECT_TRUE(done.load());
    KThread neverStarted;
    neverStarted.Create();  // released unstarted by the destructor
}

TEST(KCountingSemaphore, SleepsOnlyWhenNoUnitIsLeft) {
    KCountingSemaphore semaphore;
    semaphore.Release();
    semaphore.Release();
    EXPECT_TRUE(semaphore.Wait(true));
    EXPECT_TRUE(semaphore.Wait(true));
    EXPECT_EQ(semaphore.Counter(), 0);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        semaphore.Wait(true);
        woke = true;
    });
    while (semaphore.Counter() >= 0) std::this_thread::yield();
    EXPECT_FALSE(woke.load());
    semaphore.Release();
    sleeper.join();
    EXPECT_TRUE(woke.load());
}

TEST_F(PoolTest, ThreadProcReportsForeignExceptionsAndReturnsMinusOne) {
    std::vector<std::string> reports;
    static std::vector<std::string>* sink;
    sink = &reports;
    KSystemExceptionHook before = SetSystemExceptionHook([](const KString& text) { sink->push_back(text.ToUtf8()); });
    KThread noCallable;  // the base Run without a callable throws bad_function_call
    EXPECT_EQ(KThreadProc(&noCallable), -1);
    KThread throwsOurs;
    throwsOurs.SetCallable([]() -> int32_t { throw KException(KString("ours")); });
    EXPECT_EQ(KThreadProc(&throwsOurs), -1);
    EXPECT_EQ(KThreadProc(nullptr), 0);
    SetSystemExceptionHook(before);
    EXPECT_EQ(reports, (std::vector<std::string>{"SYSTEM EXCEPTION! KThreadProc"}));
}
