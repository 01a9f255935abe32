#pragma once
// The one FreeType library instance of the process, counted by its users:
// the first Acquire initialises it, the last Release closes it. It lives here,
// below every framework area, because the framework module (which the lower
// areas build) must start it before any font code of the drawing area runs.
#include <cstdint>

namespace platform {

// One more user; initialises FreeType on the first. A failed initialisation
// is not reported (the handle then stays null and a later Acquire retries).
void AcquireFreeType();

// One user less. At the last one, beforeClose (when given) runs with the
// context while the library is still open, so font faces can be released
// first; then FreeType is closed. The callback runs without the library's
// own lock held (it may take locks that others hold while they ask for the
// handle); a user who acquires meanwhile and stays keeps the library open,
// one who comes and goes makes the callback run again. Returns true when it
// was closed. Extra releases are ignored.
bool ReleaseFreeType(void (*beforeClose)(void* context), void* context);

// The library (an FT_Library), or nullptr while nobody uses it.
void* FreeTypeHandle();
int32_t FreeTypeUseCount();
// How often the library was closed: what was learnt while it was open (the
// system font list) is stale once this changes.
int64_t FreeTypeCloseCount();

}  // namespace platform
