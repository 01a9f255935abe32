// Automation of one multiparameter on its own thread while the audio thread
// runs glides and a third thread loads a section preset into the
// multiparameter that the first one targets: run under ThreadSanitizer, no
// race may be reported and the run must end (no deadlock).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "io/xml/KXmlNode.h"
#include "support/MultiParameterTestSupport.h"

TEST(MultiParameterThreads, AutomationGlideAndPresetLoadTogether) {
    FakeSectionHost host(23, 4);
    KMultiParameter& x = host.Mp(0);
    KMultiParameter& y = host.Mp(1);
    host.Link(0, "Param 2");  // "X" drives "Y"'s value
    host.Link(0, "T0");
    host.Link(1, "T1");
    host.Link(1, "T2");
    for (int i = 2; i < 23; ++i) {
        host.Link(i, "T3");
        host.Mp(i).Speed().DoubleValue().Set(0.01);
    }
    x.Speed().DoubleValue().Set(0.001);
    y.Speed().DoubleValue().Set(0.002);
    KXmlNode preset(KString("preset"));
    ASSERT_TRUE(y.SavePreset(preset));

    // Every target starts from its multiparameter, as after a load.
    for (int m = 0; m < 23; ++m) host.Mp(m).UpdateTargets(false, true);

    // Automation and preset loads go on for as long as the audio thread runs
    // (at most a bounded number of rounds each).
    constexpr int kRounds = 3000;
    std::atomic<int> finished{0};
    std::atomic<bool> audioDone{false};
    std::thread automation([&] {
        for (int i = 0; i < 100 * kRounds && !audioDone.load(); ++i) FakeSectionHost::Automate(x, (i % 7) / 6.0);
        finished.fetch_add(1);
    });
    std::thread audio([&] {
        for (int i = 0; i < kRounds; ++i)
            for (int m = 0; m < 23; ++m) {
                host.Mp(m).NeedsBlockUpdate();
                host.Mp(m).ProcessRamp(32);
            }
        audioDone.store(true);
        finished.fetch_add(1);
    });
    std::thread loader([&] {
        for (int i = 0; i < 10 * kRounds && !audioDone.load(); ++i) EXPECT_TRUE(y.LoadPreset(preset));
        finished.fetch_add(1);
    });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (finished.load() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (finished.load() < 3) {
        ADD_FAILURE() << "threads did not finish: deadlock";
        std::_Exit(1);
    }
    automation.join();
    audio.join();
    loader.join();
    EXPECT_EQ(y.GetLinkCount(), 2);

    // Left alone, every glide ends on its target.
    for (int i = 0; i < 2000; ++i)
        for (int m = 0; m < 23; ++m) {
            host.Mp(m).NeedsBlockUpdate();
            host.Mp(m).ProcessRamp(32);
        }
    EXPECT_DOUBLE_EQ(host.Target(1).Position(), y.GetTargetValue());
    EXPECT_DOUBLE_EQ(host.Target(0).Position(), x.GetTargetValue());
}
