#include "gui/windows/KPaintLock.h"

namespace {
// Made before any window exists and kept to the end of the process: threads
// may still record changes while windows go.
KCriticalSectionLock paintLock;
}  // namespace

KCriticalSectionLock& PaintLock() { return paintLock; }
