#include "modulation/sections/KNoWaitScope.h"

namespace {
thread_local int32_t tNoWaitDepth = 0;
thread_local int32_t tNoWaitMisses = 0;
}  // namespace

KNoWaitScope::KNoWaitScope() : missesAtStart_(tNoWaitMisses) { ++tNoWaitDepth; }

KNoWaitScope::~KNoWaitScope() { --tNoWaitDepth; }

bool KNoWaitScope::Active() { return tNoWaitDepth > 0; }

void KNoWaitScope::NoteMiss() { ++tNoWaitMisses; }

bool KNoWaitScope::Missed() const { return tNoWaitMisses != missesAtStart_; }
