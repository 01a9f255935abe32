#include "platform/module/ModulePath.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace platform {

std::string SystemModulePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnModulePath), &info) != 0 && info.dli_fname && info.dli_fname[0] == '/')
        return info.dli_fname;
    // A program's own symbols are reported under its bare argv[0] name;
    // the kernel knows the real file.
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) return std::string(buffer, static_cast<size_t>(length));
    return info.dli_fname ? std::string(info.dli_fname) : std::string();
}

}  // namespace platform
