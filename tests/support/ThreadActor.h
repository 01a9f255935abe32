#pragma once
// A thread that runs the calls it is given, one at a time, and waits for each:
// lets a test hold a lock on one thread while it acts on another.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

class ThreadActor {
public:
    ThreadActor() : thread_([this] { Loop(); }) {}
    ~ThreadActor() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // Runs work on the actor's thread and returns when it has finished.
    void Run(std::function<void()> work) {
        std::unique_lock<std::mutex> lock(mutex_);
        work_ = std::move(work);
        done_ = false;
        wake_.notify_all();
        wake_.wait(lock, [this] { return done_; });
    }
    // Starts work on the actor's thread without waiting; Join waits for it.
    void Start(std::function<void()> work) {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = std::move(work);
        done_ = false;
        wake_.notify_all();
    }
    void Join() {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return done_; });
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || work_; });
            if (work_) {
                auto work = std::move(work_);
                work_ = nullptr;
                lock.unlock();
                work();
                lock.lock();
                done_ = true;
                wake_.notify_all();
            } else if (quit_) {
                return;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> work_;
    bool done_ = true;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace testsupport
