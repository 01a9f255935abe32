#include "modulation/sections/KNoWaitScope.h"

namespace {
thread_local int32_t tNoWaitDepth = 0;
}  // namespace

KNoWaitScope::KNoWaitScope() { ++tNoWaitDepth; }

KNoWaitScope::~KNoWaitScope() { --tNoWaitDepth; }

bool KNoWaitScope::Active() { return tNoWaitDepth > 0; }
