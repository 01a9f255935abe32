// The extra harmonics' buttons: their codes and the event each code runs.
#include "gui/editors/generator/HarmonicButtons.h"

#include "modulation/generator/KSignalGenerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Listener : KEventReceiver {
    std::vector<std::string> seen;
    void OnLevel(const KHarmonicEdit& e) { seen.push_back("level " + std::to_string(e.harmonic)); }
    void OnPhase(const KHarmonicEdit& e) { seen.push_back("phase " + std::to_string(e.harmonic)); }
};

TEST(HarmonicButtons, CodesRunTheLevelOrPhaseEventOfTheirHarmonic) {
    KSignalGenerator generator;
    Listener listener;
    generator.OnHarmonicEdited.AddHandler(&listener, &Listener::OnLevel);
    generator.OnHarmonicPhaseEdited.AddHandler(&listener, &Listener::OnPhase);
    struct Case {
        int32_t harmonic;
        bool phase;
        int32_t code;
        const char* event;
    };
    const Case cases[] = {
        {5, true, 7, "phase 3"},
        {5, false, 6, "level 3"},
        {2, false, 0, "level 0"},
        {8, true, 13, "phase 6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HarmonicButtonCode(c.harmonic, c.phase), c.code) << c.harmonic;
        listener.seen.clear();
        DispatchHarmonicButtonChange(generator, c.code);
        EXPECT_EQ(listener.seen, std::vector<std::string>{c.event}) << c.code;
    }
    EXPECT_EQ(HarmonicButtonCode(1, false), -1);
    EXPECT_EQ(HarmonicButtonCode(9, true), -1);
    listener.seen.clear();
    for (int64_t wild : {-1ll, 14ll, 1ll << 40}) DispatchHarmonicButtonChange(generator, wild);
    EXPECT_TRUE(listener.seen.empty());
    generator.OnHarmonicEdited.RemoveReceiver(&listener);
    generator.OnHarmonicPhaseEdited.RemoveReceiver(&listener);
}

}  // namespace
