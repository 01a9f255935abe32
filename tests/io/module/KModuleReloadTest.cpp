// A host that unloads the plug-in library and loads it again: each cycle
// starts and stops the framework inside the library, and what the cycle
// built must be gone once the library is unmapped. And a start that finds
// something hostile where its resource file would be.
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEXHOLT_LEAK_CHECK 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VEXHOLT_LEAK_CHECK 1
#endif
#ifdef VEXHOLT_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

TEST(ModuleReload, TwoLoadCyclesInOneProcessLeaveNothing) {
    for (int cycle = 0; cycle < 2; ++cycle) {
        void* library = dlopen(VEXHOLT_MODULE_CYCLE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        using Cycle = int (*)();
        auto run = reinterpret_cast<Cycle>(dlsym(library, "VexholtModuleCycle"));
        ASSERT_NE(run, nullptr) << dlerror();
        EXPECT_EQ(run(), 0) << "cycle " << cycle;
        ASSERT_EQ(dlclose(library), 0) << dlerror();
        // Really unmapped, so that its statics are gone and a later load
        // starts from scratch.
        EXPECT_EQ(dlopen(VEXHOLT_MODULE_CYCLE_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "cycle " << cycle;
    }
#ifdef VEXHOLT_LEAK_CHECK
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

// The framework reads a resource file beside its library when the library
// starts, where a host's scan waits: whatever lies there under that name
// (a FIFO, a link to an endless device, a huge sparse file, a folder) the
// start ends at once.
TEST(ModuleReload, AResourceFileThatIsNoRegularFileDoesNotHoldUpTheStart) {
    for (int kind = 0; kind < 4; ++kind) {
        TempFolder folder;
        const std::string library = folder.Path("libcycle.so"), resources = folder.Path("libcycle.krf");
        std::filesystem::copy_file(VEXHOLT_MODULE_CYCLE_LIBRARY, library);
        switch (kind) {
        case 0: ASSERT_EQ(::mkfifo(resources.c_str(), 0600), 0); break;
        case 1: std::filesystem::create_symlink("/dev/zero", resources); break;
        case 2:
            std::ofstream(resources).close();
            ASSERT_EQ(::truncate(resources.c_str(), off_t{2} << 30), 0);
            break;
        default: std::filesystem::create_directory(resources);
        }
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        using Cycle = int (*)();
        auto run = reinterpret_cast<Cycle>(dlsym(handle, "VexholtModuleCycle"));
        ASSERT_NE(run, nullptr) << dlerror();
        auto started = std::async(std::launch::async, run);
        if (started.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            std::fprintf(stderr, "The start hangs on resource file kind %d.\n", kind);
            std::fflush(stderr);
            std::_Exit(1);
        }
        EXPECT_EQ(started.get(), 0) << kind;
        ASSERT_EQ(dlclose(handle), 0) << dlerror();
    }
}
