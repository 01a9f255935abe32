#pragma once
// Keeps every library now loaded loaded for the program's life. The GL
// stack unloads its driver when the last editor's context goes, with the
// few bytes the driver never freed still listed by the loader: the leak
// check at exit can name (and its suppressions match) only what is still
// mapped then.
#include <dlfcn.h>
#include <link.h>

namespace rendertest {

inline void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace rendertest
