#include "modulation/sections/KNoWaitScope.h"
#include "platform/system/PlatformThreadLocal.h"

namespace {
VEXHOLT_THREAD_LOCAL int32_t tNoWaitDepth = 0;
VEXHOLT_THREAD_LOCAL int32_t tNoWaitMisses = 0;
}  // namespace

KNoWaitScope::KNoWaitScope() : missesAtStart_(tNoWaitMisses) { ++tNoWaitDepth; }

KNoWaitScope::~KNoWaitScope() { --tNoWaitDepth; }

bool KNoWaitScope::Active() { return tNoWaitDepth > 0; }

void KNoWaitScope::NoteMiss() { ++tNoWaitMisses; }

bool KNoWaitScope::Missed() const { return tNoWaitMisses != missesAtStart_; }
