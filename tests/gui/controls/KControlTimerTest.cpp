#include "gui/controls/KControlTimer.h"
#include "support/HeadlessWindowRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TickCounter : public KEventReceiver {
public:
    void OnTick(const KControlTimerArgs& args) {
        ++ticks;
        last = args.control;
    }
    int32_t ticks = 0;
    KControl* last = nullptr;
};

}  // namespace

TEST(KControlTimer, TicksAtItsPeriodUntilStoppedAndTimersSharingTheWindowTickApart) {
    HeadlessWindowRig rig;
    auto window = std::make_unique<KControl>(rig.module->GetRoot(), KString("W"));
    TickCounter first;
    TickCounter second;
    KControlTimer blink(window.get());
    blink.TickEvent.AddHandler(&first, &TickCounter::OnTick);
    auto repeat = std::make_unique<KControlTimer>();
    repeat->TickEvent.AddHandler(&second, &TickCounter::OnTick);
    blink.Start(50);
    repeat->Start(20);
    EXPECT_TRUE(blink.IsActive());
    rig.backend.Advance(49);
    rig.Pump();
    EXPECT_EQ(first.ticks, 0);
    EXPECT_EQ(second.ticks, 1);
    rig.backend.Advance(1);
    rig.Pump();
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(first.last, window.get());
    // A timer that goes while it runs never ticks again; the other goes on.
    repeat.reset();
    blink.Stop();
    EXPECT_FALSE(blink.IsActive());
    rig.backend.Advance(200);
    rig.Pump();
    EXPECT_EQ(first.ticks, 1);
    EXPECT_EQ(second.ticks, 1);
    blink.Start(10);
    rig.backend.Advance(10);
    rig.Pump();
    EXPECT_EQ(first.ticks, 2);
}
