// The engine's automation list: which sub-objects the definition options
// offer for automation, the host rows they add, and that a row moves what it
// names on rendered audio (a follower's side-chain EQ band, a point of its
// transformation curve).
#include "support/AllocationCounter.h"
#include "support/SignalTestSupport.h"
#include "support/VandrelTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using testsupport::PeakDb;
using testsupport::SineWave;
using testsupport::VandrelTestEngine;

namespace {

constexpr double kVandrelAutomationRate = 48000.0;

KVandrelDefinitionOptions Options(bool eq, bool transform) {
    KVandrelDefinitionOptions o;
    o.automateFollowerEq = eq;
    o.automateFollowerTransform = transform;
    return o;
}

std::vector<std::string> ListNames(KVandrel& engine) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < engine.AutomationList().Count(); ++i)
        names.push_back(engine.AutomationList().At(i).GetAutomationName().ToUtf8());
    return names;
}

int32_t Row(KVandrel& engine, const char* name) { return engine.FindHostParameterByName(KString::FromLatin1(name)); }

// Sets the row's parameter as a multiparameter link does (hosts reach only
// the public rows), in the parameter's own units.
void SetRow(KVandrel& engine, const char* name, double value) {
    const int32_t row = Row(engine, name);
    ASSERT_GE(row, 0) << name;
    KParameter& p = engine.GetHostRow(row)->GetParameter();
    const double v = p.GetValueObject() != nullptr ? p.GetValueObject()->ValueToNormalized(value) : value;
    if (p.SetNormalizedValue(v)) p.NotifyChanged(v);
}

// The settled output peak (dB) of a steady 1 kHz tone at levelDb.
double AutomationSettledDb(VandrelTestEngine& e, double levelDb) {
    const int32_t n = static_cast<int32_t>(kVandrelAutomationRate * 0.6);
    const auto x = SineWave(1000.0, kVandrelAutomationRate, n, std::pow(10.0, levelDb / 20.0));
    const auto out = e.Run({x, x}, 512);
    return PeakDb(out[0], static_cast<size_t>(n) / 2, static_cast<size_t>(n));
}

}  // namespace

TEST(KVandrelAutomationTest, TheOptionsDecideTheListFollowerByFollowerThenTheBandEq) {
    struct Case {
        bool eq, transform;
        std::vector<std::string> names;
    };
    auto each = [](bool eq, bool transform) {
        std::vector<std::string> names;
        for (int n = 1; n <= 4; ++n) {
            const std::string group = "Follower " + std::to_string(n);
            if (eq) names.push_back(group);
            if (transform) {
                names.push_back(group + " - Transformation");
                names.push_back(group + " - Input transformation");
            }
        }
        names.push_back("Eq");  // the band EQ, under its group
        return names;
    };
    const Case cases[] = {
        {false, false, each(false, false)},
        {true, false, each(true, false)},  // the product's definition
        {false, true, each(false, true)},
        {true, true, each(true, true)},
    };
    for (const Case& c : cases) {
        VandrelTestEngine e(kVandrelAutomationRate, 2, 1, Options(c.eq, c.transform));
        EXPECT_EQ(ListNames(*e.engine), c.names) << c.eq << c.transform;
    }
}

TEST(KVandrelAutomationTest, ListedEntriesAddTheirRowsAndOnlyThey) {
    struct Case {
        const char* name;
        bool withEq;         // present with "VandrelAutomateFollowerEq"
        bool withTransform;  // present with "VandrelAutomateFollowerTransform"
    };
    const Case cases[] = {
        {"Follower 1 - EQ 1 - Enable 1", true, false},
        {"Follower 1 - EQ 5 - Gain 5", true, false},
        {"Follower 1 - EQ 6 - Frequency 6", true, false},
        {"Follower 4 - EQ 6 - Harmonics semitones 6", true, false},
        {"Follower 1 - Transformation - Point 1 X", false, true},
        {"Follower 4 - Input transformation - Point 32 smoothness", false, true},
    };
    for (bool eq : {false, true}) {
        for (bool transform : {false, true}) {
            VandrelTestEngine e(kVandrelAutomationRate, 2, 1, Options(eq, transform));
            // The band EQ's rows are there whatever the options.
            EXPECT_GE(Row(*e.engine, "Eq - EQ 1 - Enable 1"), 0);
            EXPECT_GE(Row(*e.engine, "Eq - EQ 5 - Transient 5"), 0);
            for (const Case& c : cases) {
                const bool expected = (c.withEq && eq) || (c.withTransform && transform);
                EXPECT_EQ(Row(*e.engine, c.name) >= 0, expected) << c.name << " " << eq << transform;
            }
            // No row is public: the module's host list shows only multiparameters.
            for (int32_t r = 0; r < e.engine->GetHostRowCount(); ++r)
                ASSERT_FALSE(e.engine->GetHostRow(r)->GetParameter().HasFlagA(KParameterBase::kPublic)) << r;
        }
    }
}

TEST(KVandrelAutomationTest, ASideChainBandRowMovesTheFollowersFilter) {
    // A 1 kHz tone at -10 dB against -20 dB and 4:1 settles at -17.5 dB; the
    // first follower's side-chain EQ boosting 1 kHz by 12 dB raises the key
    // and so the reduction by 9 dB; switching the band off again gives the
    // plain setting back.
    VandrelTestEngine e(kVandrelAutomationRate, 2, 1, Options(true, false));
    e.Compressor(-20.0, 4.0);
    e.engine->EditFollowerSideChain(0, [](KSideChainFilter& f) { f.eqEnabled = true; });
    const double plain = AutomationSettledDb(e, -10.0);
    EXPECT_NEAR(plain, -17.5, 0.1);

    VandrelTestEngine::SetItem(e.engine->GetHostRow(Row(*e.engine, "Follower 1 - EQ 1 - Type 1"))->GetParameter(),
                               0);  // Peak (band 1 starts as a low shelf)
    SetRow(*e.engine, "Follower 1 - EQ 1 - Frequency 1", 3.0);
    SetRow(*e.engine, "Follower 1 - EQ 1 - Gain 1", 12.0);
    SetRow(*e.engine, "Follower 1 - EQ 1 - Enable 1", 1.0);
    EXPECT_EQ(e.engine->FollowerSideChain(0).Eq().Band(0).on, 1);
    EXPECT_NEAR(AutomationSettledDb(e, -10.0), plain - 9.0, 0.5);

    SetRow(*e.engine, "Follower 1 - EQ 1 - Enable 1", 0.0);
    EXPECT_NEAR(AutomationSettledDb(e, -10.0), plain, 0.05);
}

TEST(KVandrelAutomationTest, ATransformationPointRowMovesTheFollowersCurve) {
    // The identity curve's end point lowered to 0.25 takes 12 dB off the
    // follower's level: the -10 dB tone then lies below the threshold and
    // passes unreduced.
    VandrelTestEngine e(kVandrelAutomationRate, 2, 1, Options(false, true));
    e.Compressor(-20.0, 4.0);
    e.engine->SetTransformationEnabled(0, false, true);
    EXPECT_NEAR(AutomationSettledDb(e, -10.0), -17.5, 0.1);

    SetRow(*e.engine, "Follower 1 - Transformation - Point 2 Y", 0.25);
    EXPECT_NEAR(AutomationSettledDb(e, -10.0), -10.0, 0.1);
    EXPECT_NEAR(e.engine->Transformation(0, false).parameterCopy[1].y, 0.25, 1e-12);
}

TEST(KVandrelAutomationTest, AfterALoadTheBandRowsReachTheLoadedBands) {
    // Reading a state lays the side-chain EQ's bands out anew; the rows
    // follow them to the new band records.
    VandrelTestEngine e(kVandrelAutomationRate, 2, 1, Options(true, false));
    e.engine->EditFollowerSideChain(0, [](KSideChainFilter& f) { f.eqEnabled = true; });
    KXmlNode node(KString("Vandrel"));
    e.engine->Store(node, KStoreContext{1});
    e.engine->Store(node, KStoreContext{0});
    SetRow(*e.engine, "Follower 1 - EQ 2 - Gain 2", 6.0);
    EXPECT_EQ(e.engine->FollowerSideChain(0).Eq().Band(1).y, 6.0);
    SetRow(*e.engine, "Eq - EQ 3 - Gain 3", -6.0);
    EXPECT_EQ(e.engine->BandEq().Processor().Band(2).y, -6.0);
}

TEST(KVandrelAutomationTest, RowsMovedInsideABlockMakeNoHeapCall) {
    // Multiparameter links set their targets on the audio thread: a band and
    // a curve point moved there, and the block that applies them, allocate
    // nothing once the engine has run.
    VandrelTestEngine e(kVandrelAutomationRate, 2, 1, Options(true, true));
    e.Compressor(-20.0, 4.0);
    e.engine->EditFollowerSideChain(0, [](KSideChainFilter& f) { f.eqEnabled = true; });
    e.engine->SetTransformationEnabled(0, false, true);
    const int32_t n = 512;
    const auto x = SineWave(1000.0, kVandrelAutomationRate, n, 0.5);
    VandrelTestEngine::SetOn(e.engine->EqGroup(), true);
    KParameter* rows[5];
    const char* const names[5] = {"Follower 1 - EQ 1 - Enable 1", "Follower 1 - EQ 1 - Gain 1",
                                  "Follower 1 - Transformation - Point 2 Y", "Eq - EQ 2 - Enable 2",
                                  "Eq - EQ 2 - Gain 2"};
    for (int32_t i = 0; i < 5; ++i) {
        ASSERT_GE(Row(*e.engine, names[i]), 0) << names[i];
        rows[i] = &e.engine->GetHostRow(Row(*e.engine, names[i]))->GetParameter();
    }
    auto move = [&](int32_t k) {
        const double values[5] = {1.0, 0.5 + 0.01 * k, 1.0 - 0.02 * k, 1.0, 0.5 - 0.01 * k};
        for (int32_t i = 0; i < 5; ++i)
            if (rows[i]->SetNormalizedValue(values[i])) rows[i]->NotifyChanged(values[i]);
    };
    for (int32_t k = 0; k < 3; ++k) {
        move(k);
        e.Run({x, x}, n);
    }
    std::vector<float> l(x), r(x), sl(x.size()), sr(x.size()), ol(x.size()), orr(x.size());
    const std::vector<float*> ins = {l.data(), r.data(), sl.data(), sr.data()};
    const std::vector<float*> outs = {ol.data(), orr.data(), nullptr, nullptr};
    std::size_t calls = 0;
    for (int32_t k = 3; k < 20; ++k) {
        testsupport::AllocationCounter counter;
        move(k);
        e.host->Process(ins, outs, n);
        calls += counter.Allocations() + counter.Frees();
    }
    EXPECT_EQ(calls, 0u);
    EXPECT_NEAR(e.engine->FollowerSideChain(0).Eq().Band(0).y, -24.0 + 48.0 * 0.69, 1e-9);
    EXPECT_NEAR(e.engine->BandEq().Processor().Band(1).y, -24.0 + 48.0 * 0.31, 1e-9);
}
