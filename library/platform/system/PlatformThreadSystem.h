#pragma once
// The system half of PlatformThread: what the thread class needs of the
// system's own thread ids and priorities.
#include "platform/system/PlatformThread.h"

namespace platform {

// The calling thread's id as the system knows it (never 0).
long SystemThreadId();
// Sets the priority of the running thread with that system id; a priority
// the process may not set is refused by the system and the old one kept.
void ApplyPriorityTo(long systemId, ThreadPriority priority);

}  // namespace platform
