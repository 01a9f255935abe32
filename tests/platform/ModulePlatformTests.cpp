#include <sys/stat.h>
#include "platform/cpu/FloatingPointMode.h"
#include "platform/fonts/FreeTypeLibrary.h"
#include "platform/module/ModulePath.h"
#include "platform/system/MillisecondClock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>

namespace {
struct FixedClock : platform::MillisecondClock {
    uint32_t value = 0;
    uint32_t Milliseconds() const override { return value; }
};
}  // namespace

TEST(MillisecondClock, MonotonicAndReplaceable) {
    const uint32_t a = platform::TimeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const uint32_t b = platform::TimeGetTime();
    EXPECT_GE(static_cast<uint32_t>(b - a), 2u);
    FixedClock clock;
    clock.value = 0xFFFFFFF0u;
    EXPECT_EQ(platform::SetMillisecondClock(&clock), nullptr);
    EXPECT_EQ(platform::TimeGetTime(), 0xFFFFFFF0u);
    EXPECT_EQ(platform::SetMillisecondClock(nullptr), &clock);
}

TEST(MillisecondClock, TheCoarseReadingIsTheSameClockNeverAhead) {
    for (int i = 0; i < 100; ++i) {
        const uint32_t coarse = platform::CoarseTimeGetTime();
        const uint32_t precise = platform::TimeGetTime();
        // Behind by a tick at most (and whatever time passes between the
        // reads); a reading ahead, or of another clock, is far off.
        EXPECT_LE(static_cast<uint32_t>(precise - coarse), 1000u) << coarse << " against " << precise;
    }
    FixedClock clock;
    clock.value = 77;
    const platform::MillisecondClock* previous = platform::SetMillisecondClock(&clock);
    EXPECT_EQ(platform::CoarseTimeGetTime(), 77u);
    platform::SetMillisecondClock(previous);
}

TEST(FloatingPointMode, SetsFlushToZeroAndDenormalsAreZero) {
    const uint32_t saved = platform::GetFloatingPointControl();
    std::thread([] {
        platform::EnableFlushToZeroAndDenormalsAreZero();
        EXPECT_EQ(platform::GetFloatingPointControl() & 0x8040u, 0x8040u);
        volatile float tiny = 1e-38f;
        volatile float result = tiny * 1e-3f;  // denormal result flushed
        EXPECT_EQ(result, 0.0f);
    }).join();
    EXPECT_EQ(platform::GetFloatingPointControl(), saved);  // only that thread changed
}

TEST(ModulePath, OwnPathIsAbsoluteAndReplaceable) {
    const std::string path = platform::OwnModulePath();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    platform::SetOwnModulePathForTesting("/opt/Vexholt.so");
    EXPECT_EQ(platform::OwnModulePath(), "/opt/Vexholt.so");
    platform::SetOwnModulePathForTesting("");
    EXPECT_EQ(platform::OwnModulePath(), path);
}

namespace {
int gBeforeClose = 0;
void CountBeforeClose(void* context) {
    ++gBeforeClose;
    EXPECT_NE(platform::FreeTypeHandle(), nullptr) << static_cast<const char*>(context);
}
}  // namespace

TEST(FreeTypeLibrary, CountedOpenAndClose) {
    ASSERT_EQ(platform::FreeTypeUseCount(), 0);
    gBeforeClose = 0;
    platform::AcquireFreeType();
    void* handle = platform::FreeTypeHandle();
    EXPECT_NE(handle, nullptr);
    platform::AcquireFreeType();
    EXPECT_EQ(platform::FreeTypeHandle(), handle);
    EXPECT_FALSE(platform::ReleaseFreeType(&CountBeforeClose, const_cast<char*>("first")));
    EXPECT_EQ(gBeforeClose, 0);
    EXPECT_TRUE(platform::ReleaseFreeType(&CountBeforeClose, const_cast<char*>("last")));
    EXPECT_EQ(gBeforeClose, 1);
    EXPECT_EQ(platform::FreeTypeHandle(), nullptr);
    EXPECT_FALSE(platform::ReleaseFreeType(nullptr, nullptr));  // extra release ignored
    EXPECT_EQ(platform::FreeTypeUseCount(), 0);
}

namespace {
// The font faces' lock as the framework takes it: held while a face asks
// for the handle, and taken by the callback that drops the faces.
std::mutex gFaceLock;
int gCallbackRuns = 0;
void DropFacesAndArrive(void*) {
    std::lock_guard<std::mutex> hold(gFaceLock);
    ++gCallbackRuns;
    if (gCallbackRuns == 1) platform::AcquireFreeType();
}
void DropFacesWhileOneComesAndGoes(void*) {
    std::lock_guard<std::mutex> hold(gFaceLock);
    ++gCallbackRuns;
    if (gCallbackRuns > 1) return;
    platform::AcquireFreeType();
    EXPECT_FALSE(platform::ReleaseFreeType(nullptr, nullptr));
}
}  // namespace

// Under the race checker the face lock taken on both sides shows any lock
// order the library's own lock would add.
TEST(FreeTypeLibrary, TheCloseCallbackTakesTheFaceLockWithoutTheLibraryLockAndUsersWhoCameMeanwhileCount) {
    ASSERT_EQ(platform::FreeTypeUseCount(), 0);
    platform::AcquireFreeType();
    {
        std::lock_guard<std::mutex> hold(gFaceLock);
        EXPECT_NE(platform::FreeTypeHandle(), nullptr);
    }
    gCallbackRuns = 0;
    EXPECT_FALSE(platform::ReleaseFreeType(&DropFacesAndArrive, nullptr)) << "a user arrived during the callback";
    EXPECT_EQ(platform::FreeTypeUseCount(), 1);
    EXPECT_NE(platform::FreeTypeHandle(), nullptr);
    EXPECT_TRUE(platform::ReleaseFreeType(nullptr, nullptr));

    platform::AcquireFreeType();
    gCallbackRuns = 0;
    EXPECT_TRUE(platform::ReleaseFreeType(&DropFacesWhileOneComesAndGoes, nullptr));
    EXPECT_EQ(gCallbackRuns, 2) << "faces made by the one who came and went are dropped too";
    EXPECT_EQ(platform::FreeTypeHandle(), nullptr);
    EXPECT_EQ(platform::FreeTypeUseCount(), 0);
}
