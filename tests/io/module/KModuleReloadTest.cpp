// A host that unloads the plug-in library and loads it again: each cycle
// starts and stops the framework inside the library, and what the cycle
// built must be gone once the library is unmapped.
#include <gtest/gtest.h>

#include <dlfcn.h>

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
