#pragma once
// How often this library's locks and semaphores have made a thread wait: an
// acquire that found the lock taken (and spun or slept until it was free), or
// a blocking semaphore wait that found no unit. One count for the whole
// library copy, raised with a relaxed increment on the waiting path only (the
// uncontended path never touches it); tests read it around work that must
// never wait, such as an audio block.
#include <cstdint>

namespace platform {

void CountLockWait();
uint64_t LockWaitCount();

}  // namespace platform
