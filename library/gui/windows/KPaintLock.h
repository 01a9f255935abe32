#pragma once
// The process-wide paint lock: it guards every dirty, paint and pending field
// of every control and window, and every call into a window painter's
// AddDirtyRect, so any thread may record changes. Re-entrant for its holder;
// held only for short sections (never while controls paint).
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"

KCriticalSectionLock& PaintLock();
