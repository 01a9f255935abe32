#pragma once
// Calls that must return whatever lies in their way (a FIFO, a device, a
// huge file, a huge chunk): each runs on a thread of its own under a generous
// bound. One that has not returned by then hangs: that is reported and the
// test program ends, since a stuck thread cannot be joined. The time a call
// took is printed, never asserted: a loaded machine may be slow, not wrong.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace testsupport {

inline constexpr std::chrono::seconds kHangBound{20};

// call's result (or its exception, passed on).
template <class Call>
auto ReturnsInTime(const std::string& what, Call&& call) {
    const auto start = std::chrono::steady_clock::now();
    auto done = std::async(std::launch::async, std::forward<Call>(call));
    if (done.wait_for(kHangBound) != std::future_status::ready) {
        std::fprintf(stderr, "%s has not returned after %lld s: it hangs.\n", what.c_str(),
                     static_cast<long long>(kHangBound.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }
    std::printf("%s: returned in %.1f ms\n", what.c_str(),
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return done.get();
}

// The same bound for calls that must run on the calling thread (a host's GUI
// thread opening an editor): while the guard lives, a thread of its own
// waits for it, and ends the program when it lives longer than the bound.
class HangGuard {
public:
    explicit HangGuard(std::string what)
        : what_(std::move(what)), start_(std::chrono::steady_clock::now()), watcher_([this] {
              std::unique_lock<std::mutex> hold(lock_);
              if (!ended_.wait_for(hold, kHangBound, [this] { return done_; })) {
                  std::fprintf(stderr, "%s has not returned after %lld s: it hangs.\n", what_.c_str(),
                               static_cast<long long>(kHangBound.count()));
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        ended_.notify_all();
        watcher_.join();
        std::printf("%s: returned in %.1f ms\n", what_.c_str(),
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::string what_;
    std::chrono::steady_clock::time_point start_;
    std::mutex lock_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;
};

}  // namespace testsupport
