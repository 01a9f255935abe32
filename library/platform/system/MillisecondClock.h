#pragma once
// The system's millisecond timer (the stand-in for timeGetTime): a monotonic
// clock in milliseconds that wraps at 2^32. Tests replace the source.
#include <cstdint>

namespace platform {

class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    virtual uint32_t Milliseconds() const = 0;
};

// Milliseconds of the installed clock (the monotonic system clock by default).
uint32_t TimeGetTime();

// The same clock read at the system's tick (a few milliseconds on Linux; the
// installed clock where one is), never ahead of TimeGetTime. For the reading
// every audio block takes: the precise read costs about a percent of a short
// block.
uint32_t CoarseTimeGetTime();

// Installs a clock (nullptr restores the system clock); returns the previous
// one (nullptr when it was the system clock). The object must outlive its use.
const MillisecondClock* SetMillisecondClock(const MillisecondClock* clock);

}  // namespace platform
