#include "platform/fonts/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace platform {
namespace {
// Recursive: the before-close callback may ask for the handle.
std::recursive_mutex gMutex;
FT_Library gLibrary = nullptr;
int32_t gUsers = 0;
int64_t gCloses = 0;
}  // namespace

void AcquireFreeType() {
    std::lock_guard<std::recursive_mutex> hold(gMutex);
    ++gUsers;
    if (gLibrary == nullptr && FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
}

bool ReleaseFreeType(void (*beforeClose)(void* context), void* context) {
    std::lock_guard<std::recursive_mutex> hold(gMutex);
    if (gUsers <= 0) return false;
    if (--gUsers > 0) return false;
    if (beforeClose) beforeClose(context);
    if (gLibrary) FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
    ++gCloses;
    return true;
}

void* FreeTypeHandle() {
    std::lock_guard<std::recursive_mutex> hold(gMutex);
    return gLibrary;
}

int32_t FreeTypeUseCount() {
    std::lock_guard<std::recursive_mutex> hold(gMutex);
    return gUsers;
}

}  // namespace platform

namespace platform {
int64_t FreeTypeCloseCount() {
    std::lock_guard<std::recursive_mutex> hold(gMutex);
    return gCloses;
}
}  // namespace platform
