#include "io/xml/KXmlNode.h"
#include "platform/cpu/FloatingPointMode.h"
#include "platform/window/WindowPump.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void WindowsWriteGpuFile(DataHome& home, const std::string& xml) { home.Write(GpuSettingsPath().ToUtf8(), xml); }

// Counts the GUI timer's ticks and notes the floating-point mode inside them.
struct TickCounter : KEventReceiver {
    int32_t ticks = 0;
    uint32_t modeInside = 0;
    void OnTick(const KEventPayload&) {
        ++ticks;
        modeInside = platform::GetFloatingPointControl();
    }
};

TEST(KWindows, TimerPeriodFollowsFps) {
    struct Case {
        const char* file;
        uint32_t period;
    };
    // clang-format off
    const Case cases[] = {
        {nullptr, 25},
        {"<GPU FPS=\"40\"/>", 25},
        {"<GPU FPS=\"60\"/>", 16},
        {"<GPU FPS=\"1000\"/>", 1},
        // Outside 1 to 1000 the file's value is not used.
        {"<GPU FPS=\"0\"/>", 25},
        {"<GPU FPS=\"-5\"/>", 25},
        {"<GPU FPS=\"5000\"/>", 25},
    };
    // clang-format on
    for (const Case& c : cases) {
        HeadlessWindowRig rig([&](DataHome& home) {
            if (c.file) WindowsWriteGpuFile(home, c.file);
        });
        EXPECT_EQ(KWindows::Get()->GetTimerPeriod(), c.period) << (c.file ? c.file : "no file");
    }
}

TEST(KWindows, TicksRunAtThePeriodAndRestoreTheFloatingPointMode) {
    HeadlessWindowRig rig;
    TickCounter counter;
    KWindows::Get()->TickEvent.AddHandler(&counter, &TickCounter::OnTick);
    const uint32_t before =
        platform::GetFloatingPointControl() & ~(platform::kFlushToZeroBit | platform::kDenormalsAreZeroBit);
    platform::SetFloatingPointControl(before);
    rig.Pump();
    EXPECT_EQ(counter.ticks, 0);
    rig.backend.Advance(24);
    rig.Pump();
    EXPECT_EQ(counter.ticks, 0);
    rig.backend.Advance(1);
    rig.Pump();
    EXPECT_EQ(counter.ticks, 1);
    EXPECT_EQ(counter.modeInside & (platform::kFlushToZeroBit | platform::kDenormalsAreZeroBit),
              platform::kFlushToZeroBit | platform::kDenormalsAreZeroBit);
    EXPECT_EQ(platform::GetFloatingPointControl(), before);
}

TEST(KWindows, HostDrivenPumpKeepsTheTick) {
    HeadlessWindowRig rig;
    TickCounter counter;
    KWindows::Get()->TickEvent.AddHandler(&counter, &TickCounter::OnTick);
    platform::WindowPump pump(rig.backend);
    EXPECT_EQ(pump.FileDescriptor(), -1);
    // A host's run loop: wait for the deadline, then pump, for one second.
    for (uint32_t elapsed = 0; elapsed < 1000;) {
        const int32_t deadline = pump.NextDeadline();
        ASSERT_GE(deadline, 0);
        ASSERT_LE(deadline, 25);
        rig.backend.Advance(static_cast<uint32_t>(deadline));
        elapsed += static_cast<uint32_t>(deadline);
        pump.Pump();
    }
    EXPECT_EQ(counter.ticks, 40);
}

TEST(KWindows, TwoModulesShareOneSingleton) {
    HeadlessWindowRig rig;
    KWindows* shared = KWindows::Get();
    {
        KWindowsModule second;
        EXPECT_EQ(KWindows::Get(), shared);
        EXPECT_EQ(shared->ReferenceCount(), 2);
    }
    EXPECT_EQ(KWindows::Get(), shared);
    EXPECT_TRUE(KWindows::Get()->GetWindowSystem() != nullptr);
    rig.module.reset();
    EXPECT_EQ(KWindows::Get(), nullptr);
}

TEST(KWindows, DeletedControlLeavesThePendingRepaints) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    auto* child = new RecordingControl(window, "Child");
    KWindows::Get()->QueueRepaint(child);
    KWindows::Get()->QueueRepaint(child);
    EXPECT_EQ(KWindows::Get()->PendingRepaintCount(), 1);
    delete child;
    EXPECT_EQ(KWindows::Get()->PendingRepaintCount(), 0);
    KWindows::Get()->OnTimer();
}

TEST(KWindows, WindowsWithANativeWindowAreListed) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    EXPECT_TRUE(KWindows::Get()->ContainsWindow(window));
    rig.Destroy(window);
    EXPECT_TRUE(KWindows::Get()->Windows().empty());
}

}  // namespace

namespace {

TickCounter* g_counter = nullptr;
int32_t g_ticksSeenInsideBox = -1;
void TickWhileBoxIsOpen(const std::string&) {
    const int32_t before = g_counter->ticks;
    KWindows::Get()->OnTimer();
    g_ticksSeenInsideBox = g_counter->ticks - before;
}

TEST(KWindows, NoTickWorkWhileAWarningBoxIsOpen) {
    HeadlessWindowRig rig;
    TickCounter counter;
    g_counter = &counter;
    KWindows::Get()->TickEvent.AddHandler(&counter, &TickCounter::OnTick);
    const platform::WarningBoxPresenter previous = platform::SetWarningBoxPresenter(&TickWhileBoxIsOpen);
    KString("Careful").ShowWarning();
    platform::SetWarningBoxPresenter(previous);
    EXPECT_EQ(g_ticksSeenInsideBox, 0);
    KWindows::Get()->OnTimer();
    EXPECT_EQ(counter.ticks, 1);
}

TEST(KWindows, TickTakesTheQueuedRepaints) {
    HeadlessWindowRig rig;
    RecordingControl* window = rig.MakeWindow();
    KWindows::Get()->QueueRepaint(window);
    EXPECT_TRUE(window->StateBit(1, 0));
    KWindows::Get()->OnTimer();
    EXPECT_EQ(KWindows::Get()->PendingRepaintCount(), 0);
    EXPECT_FALSE(window->StateBit(1, 0));
}

}  // namespace
