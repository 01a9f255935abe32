#pragma once
// Calls that must return whatever lies in their way (a FIFO, a device, a
// huge file, a huge chunk): each runs on a thread of its own under a generous
// bound. One that has not returned by then hangs: that is reported and the
// test program ends, since a stuck thread cannot be joined. The time a call
// took is printed, never asserted: a loaded machine may be slow, not wrong.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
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

}  // namespace testsupport
