#include "platform/module/ModulePath.h"

#include <mutex>

namespace platform {
namespace {
std::mutex gOverrideMutex;
std::string gOverride;
}  // namespace

std::string OwnModulePath() {
    {
        std::lock_guard<std::mutex> hold(gOverrideMutex);
        if (!gOverride.empty()) return gOverride;
    }
    return SystemModulePath();
}

void SetOwnModulePathForTesting(const std::string& path) {
    std::lock_guard<std::mutex> hold(gOverrideMutex);
    gOverride = path;
}

}  // namespace platform
