#include "platform/fonts/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace platform {
namespace {
// Never held while the before-close callback runs: the callback takes the
// font faces' lock, and a face being made holds that lock while it asks for
// the handle, so holding this one around the callback would take the two in
// both orders.
std::mutex gMutex;
FT_Library gLibrary = nullptr;
int32_t gUsers = 0;
int64_t gCloses = 0;
int64_t gAcquires = 0;
}  // namespace

void AcquireFreeType() {
    std::lock_guard<std::mutex> hold(gMutex);
    ++gUsers;
    ++gAcquires;
    if (gLibrary == nullptr && FT_Init_FreeType(&gLibrary) != 0) gLibrary = nullptr;
}

bool ReleaseFreeType(void (*beforeClose)(void* context), void* context) {
    for (;;) {
        int64_t acquires = 0;
        {
            std::lock_guard<std::mutex> hold(gMutex);
            if (gUsers <= 0) return false;
            if (gUsers > 1) {
                --gUsers;
                return false;
            }
            acquires = gAcquires;
        }
        // The last user still counts while the callback runs, so the library
        // stays open for it and for anyone who acquires it meanwhile.
        if (beforeClose) beforeClose(context);
        std::lock_guard<std::mutex> hold(gMutex);
        if (gUsers <= 0) return false;
        // A user who came during the callback and stays keeps it open.
        if (gUsers > 1) {
            --gUsers;
            return false;
        }
        // One who came and left may have made faces after the callback:
        // the callback runs again.
        if (gAcquires != acquires) continue;
        gUsers = 0;
        if (gLibrary) FT_Done_FreeType(gLibrary);
        gLibrary = nullptr;
        ++gCloses;
        return true;
    }
}

void* FreeTypeHandle() {
    std::lock_guard<std::mutex> hold(gMutex);
    return gLibrary;
}

int32_t FreeTypeUseCount() {
    std::lock_guard<std::mutex> hold(gMutex);
    return gUsers;
}

}  // namespace platform

namespace platform {
int64_t FreeTypeCloseCount() {
    std::lock_guard<std::mutex> hold(gMutex);
    return gCloses;
}
}  // namespace platform
