// The engine's block plan: a block whose parameters did not change since the
// last one takes that block's decisions. Against the full road (plans off),
// block by block and bit for bit, across every road by which a parameter the
// block reads can change: host set, a switch's byte written by an editor, a
// group opened by code, a value stored with no notification, a
// multiparameter's link, host automation at the block's start and inside
// it, a ramp in progress, a gain applied, a recompute, a side-chain filter
// edited, a state load and a set-up; the followers' switches and values, the
// band EQ's switch and place and the gain-reduction offset among them. Each
// write comes after blocks that kept a plan, so a road that failed to move
// the stamp would show.
#include "io/xml/KXmlNode.h"
#include "plugin/state/KStoreFlags.h"
#include "support/SignalTestSupport.h"
#include "support/VandrelTestEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testsupport::SineWave;
using testsupport::VandrelTestEngine;

namespace {

constexpr double kPlanRate = 48000.0;
constexpr int32_t kPlanBlock = 64;

// Both saturators running at rest with everything on (their shapers at
// shaperGainDb), the output one with its gain away from unity, and a
// compressor.
void SaturatorsOn(VandrelTestEngine& e, bool inputOn, double shaperGainDb = 6.0) {
    e.Compressor(-24.0, 4.0, 0.005, 0.2);
    for (int32_t s = 0; s < 2; ++s) {
        KVandrelSaturatorParameters& sat = e.engine->Saturator(s);
        VandrelTestEngine::SetOn(sat.group, s == 1 || inputOn);
        VandrelTestEngine::SetOn(sat.harmonics, true);
        VandrelTestEngine::SetOn(sat.dcBlocker, true);
        VandrelTestEngine::SetOn(sat.clip, true);
        VandrelTestEngine::Set(sat.h2, 0.3);
        VandrelTestEngine::Set(sat.gainIn, shaperGainDb);
    }
    VandrelTestEngine::Set(e.engine->Saturator(1).gainOut, -2.0);
}

int32_t RowOf(KVandrel& engine, const KParameter& p) {
    for (int32_t row = 0; row < engine.GetHostRowCount(); ++row)
        if (&engine.GetHostRow(row)->GetParameter() == &p) return row;
    return -1;
}

void Schedule(VandrelTestEngine& e, int32_t offset, KParameter& p, double value) {
    const int32_t row = RowOf(*e.engine, p);
    ASSERT_GE(row, 0) << p.GetIdentifier().ToUtf8();
    e.engine->ScheduleParameterChange(offset, row, p.GetValueObject()->ValueToNormalized(value));
}

// Written by an engine whose saturators are set otherwise.
void WriteOtherState(KXmlNode& node) {
    VandrelTestEngine other;
    SaturatorsOn(other, true);
    VandrelTestEngine::Set(other.engine->Saturator(0).dryWet, 0.35);
    VandrelTestEngine::SetOn(other.engine->Saturator(1).dcBlocker, false);
    VandrelTestEngine::Set(other.engine->Saturator(1).h4, 0.6);
    other.engine->EditFollowerSideChain(0, [](KSideChainFilter& f) { f.threePhase = true; });
    other.engine->Transformation(0, false).SetLine(0.0, 0.25);
    other.engine->SetTransformationEnabled(0, false, true);
    KStoreContext writing;
    writing.flags = kStoreFlagWriting;
    other.engine->Store(node, writing);
}

struct PlanCase {
    const char* road;
    bool inputOn;
    std::function<void(VandrelTestEngine&)> write;
    // 0: shapers at unity gain, which run their kernel alone while they rest.
    double shaperGainDb = 6.0;
    // The first follower's side-chain filter and the stage's key filter
    // start with a stage on (K-weighting; a key gain of a half).
    bool filtersOn = false;
    // Run on both engines before the first block (with the plans' switch).
    std::function<void(VandrelTestEngine&)> setup = nullptr;
    // The engines publish their gain to their own outputs, which are
    // compared too.
    bool publishGains = false;
};

constexpr int32_t kPlanGainChannels = 2;

// A second follower joins the first (its control signal combined with the
// first's by the operation and depth), the first reads the side chain.
void TwoFollowers(VandrelTestEngine& e) {
    VandrelTestEngine::SetOn(e.engine->Follower(1).group, true);
    VandrelTestEngine::Set(e.engine->Follower(1).depth, 0.7);
    VandrelTestEngine::SetItem(e.engine->Follower(1).operation, 1);
    VandrelTestEngine::SetOn(e.engine->Follower(0).sideChain, true);
}

// The band EQ with one peak, switched on after the compressor.
void EqOn(VandrelTestEngine& e) {
    e.PeakBand(0, 2000.0, 6.0);
    e.engine->EqGroup().SetOpen(true);
}

// The first follower's curves lowered to a quarter at the top, so that
// either one switched on moves the level the stage hears.
void QuarterCurves(VandrelTestEngine& e) {
    e.engine->Transformation(0, true).SetLine(0.0, 0.25);
    e.engine->Transformation(0, false).SetLine(0.0, 0.25);
}

void FiltersOn(VandrelTestEngine& e) {
    e.engine->EditFollowerSideChain(0, [](KSideChainFilter& f) { f.kWeighting = true; });
    e.engine->EditCompressorSideChain([](KSideChainFilter& f) { f.gain = 0.5; });
}

}  // namespace

TEST(KVandrelBlockPlanTest, EveryWriteRoadGivesTheFullRoadsBlocks) {
    KXmlNode state(KString("Vandrel"));
    WriteOtherState(state);
    using E = VandrelTestEngine;
    // clang-format off
    const PlanCase cases[] = {
        {"host set, no recompute", true, [](E& e) { E::Set(e.engine->Saturator(1).dryWet, 0.4); }},
        {"host switch", true, [](E& e) { E::SetOn(e.engine->Saturator(0).harmonics, false); }},
        {"harmonic amount", true, [](E& e) { E::Set(e.engine->Saturator(0).h3, 0.5); }},
        {"switch byte by an editor", true, [](E& e) { e.engine->Saturator(1).dcBlocker.Set(false); }},
        {"clip byte by an editor", true, [](E& e) { e.engine->Saturator(1).clip.Set(false); }},
        {"group closed by code", true, [](E& e) { e.engine->Saturator(0).group.SetOpen(false); }},
        {"group opened by code", false, [](E& e) { e.engine->Saturator(0).group.SetOpen(true); }},
        {"mode stored alone", true, [](E& e) { e.engine->Saturator(0).mode.SetNormalizedValue(0.7); }},
        {"threshold by host", true, [](E& e) { E::Set(e.engine->Saturator(1).threshold, 0.5); }},
        {"automation at the start", true, [](E& e) { Schedule(e, 0, e.engine->General().finalGain, -3.0); }},
        {"automation inside the block", true, [](E& e) { Schedule(e, 32, e.engine->Saturator(1).gainOut, 0.0); }},
        {"automation of the input gain", true, [](E& e) { Schedule(e, 16, e.engine->General().gainIn, -1.0); }},
        {"output gain ramp", true, [](E& e) { E::Set(e.engine->Saturator(1).gainOut, 0.0); }},
        {"output clipper off by host", true, [](E& e) { E::SetOn(e.engine->Saturator(1).clip, false); }},
        {"post gain ramp", true, [](E& e) { E::Set(e.engine->General().postSatGain, 1.5); }},
        {"gain applied", true, [](E& e) { e.engine->Saturator(0).gainOut.ApplyGain(0.5); }},
        {"ramp start reset", true, [](E& e) {
             e.engine->Saturator(0).gainIn.Value().Set(2.0);
             e.engine->Saturator(0).gainIn.SyncProcessingValue();
         }},
        {"depth (recompute)", true, [](E& e) { E::Set(e.engine->General().depth, 0.5); }},
        {"follower link by host", true, [](E& e) { E::Set(e.engine->Follower(0).linkChannels, 0.5); }},
        // As a multiparameter sets a linked target (KMultiParameter::SetTarget).
        {"link from a multiparameter", true, [](E& e) {
             KParameter& target = e.engine->Saturator(0).evenHarmonics;
             const double v = target.GetValueObject()->ValueToNormalized(0.4);
             if (target.SetNormalizedValue(v)) target.NotifyChanged(v);
         }},
        // A recompute forgets the plan even when its block's stamp did not
        // move: the writer on another thread may bump only after the block
        // loaded the stamp (here: a write the stamp never hears, then the
        // recompute the frame would run).
        {"recompute after an unheard write", true, [](E& e) {
             *const_cast<double*>(e.engine->General().depth.ProcessingPointer()) = 0.5;
             e.engine->UpdateParameters();
         }},
        {"state load", true, [&state](E& e) {
             KStoreContext reading;
             reading.flags = 2u;
             e.engine->Store(state, reading);
         }},
        {"set-up", true, [](E& e) { e.Reconfigure(44100.0, 2); }},
        {"set-up to one channel", true, [](E& e) { e.Reconfigure(kPlanRate, 1); }},
        {"unity shapers, mix by host", true, [](E& e) { E::Set(e.engine->Saturator(1).dryWet, 0.4); }, 0.0},
        {"unity shapers, even harmonics", true, [](E& e) { E::Set(e.engine->Saturator(0).evenHarmonics, 0.4); }, 0.0},
        {"unity shapers, input gain", true, [](E& e) { E::Set(e.engine->Saturator(1).gainIn, 2.0); }, 0.0},
        {"unity shapers, mode stored alone", true, [](E& e) { e.engine->Saturator(0).mode.SetNormalizedValue(0.3); },
         0.0},
        {"unity shapers, depth (recompute)", true, [](E& e) { E::Set(e.engine->General().depth, 0.5); }, 0.0},
        // The side-chain filters' neutrality is the plan's: each edit of
        // their switches, gain or band limits, either way.
        {"follower filter switch by an editor", true, [](E& e) {
             e.engine->EditFollowerSideChain(0, [](KSideChainFilter& f) { f.psychoAcoustic = true; });
         }},
        {"follower band limit by an editor", true, [](E& e) {
             e.engine->EditFollowerSideChain(0, [](KSideChainFilter& f) {
                 f.enabled = true;
                 f.minimumFrequency = 300.0;
             });
         }},
        {"key filter gain by an editor", true, [](E& e) {
             e.engine->EditCompressorSideChain([](KSideChainFilter& f) { f.gain = 2.0; });
         }},
        {"key filter band limit by an editor", true, [](E& e) {
             e.engine->EditCompressorSideChain([](KSideChainFilter& f) {
                 f.enabled = true;
                 f.maximumFrequency = 2000.0;
             });
         }},
        {"filters back to neutral", true, [](E& e) {
             e.engine->EditFollowerSideChain(0, [](KSideChainFilter& f) { f.kWeighting = false; });
             e.engine->EditCompressorSideChain([](KSideChainFilter& f) { f.gain = 1.0; });
         }, 6.0, true},
        {"filters on, state load", true, [&state](E& e) {
             KStoreContext reading;
             reading.flags = 2u;
             e.engine->Store(state, reading);
         }, 6.0, true},
        // The followers' switches and values are the plan's.
        {"follower invert by host", true, [](E& e) { E::SetOn(e.engine->Follower(0).invert, true); }},
        {"follower to the side chain by host", true, [](E& e) { E::SetOn(e.engine->Follower(0).sideChain, true); }},
        {"follower back from the side chain", true, [](E& e) { E::SetOn(e.engine->Follower(0).sideChain, false); },
         6.0, false, TwoFollowers},
        {"side-chain follower, input gain by host", true, [](E& e) { E::Set(e.engine->General().gainIn, -4.0); },
         6.0, false, TwoFollowers},
        // The detectors' drive is the plan's too, for the signal and the
        // side chain alike.
        {"detector drive (recompute)", true, [](E& e) { E::Set(e.engine->General().drive, 4.0); }},
        {"side-chain follower, detector drive (recompute)", true,
         [](E& e) { E::Set(e.engine->General().drive, -3.0); }, 6.0, false, TwoFollowers},
        {"second follower's depth by host", true, [](E& e) { E::Set(e.engine->Follower(1).depth, 0.2); },
         6.0, false, TwoFollowers},
        {"second follower's operation by host", true, [](E& e) { E::SetItem(e.engine->Follower(1).operation, 2); },
         6.0, false, TwoFollowers},
        {"second follower's link by host", true, [](E& e) { E::Set(e.engine->Follower(1).linkChannels, 0.3); },
         6.0, false, TwoFollowers},
        // An input saturator that is off leaves the signal in the input
        // only without look-ahead, which delays the outputs in place.
        {"input saturator off, look-ahead on", false, [](E& e) { E::Set(e.engine->Saturator(1).h3, 0.5); }, 6.0,
         false, [](E& e) { E::Set(e.engine->General().lookAhead, 0.002); }},
        // So are the curve switches, which no parameter holds.
        {"output curve switched on by an editor", true,
         [](E& e) { e.engine->SetTransformationEnabled(0, false, true); }, 6.0, false, QuarterCurves},
        {"input curve switched on by an editor", true,
         [](E& e) { e.engine->SetTransformationEnabled(0, true, true); }, 6.0, false, QuarterCurves},
        {"curves switched off by an editor", true, [](E& e) {
             e.engine->SetTransformationEnabled(0, true, false);
             e.engine->SetTransformationEnabled(0, false, false);
         }, 6.0, false, [](E& e) {
             QuarterCurves(e);
             e.engine->SetTransformationEnabled(0, true, true);
             e.engine->SetTransformationEnabled(0, false, true);
         }},
        // So are the band EQ's switch and place.
        {"EQ opened by code", true, [](E& e) { e.engine->EqGroup().SetOpen(true); }, 6.0, false,
         [](E& e) { e.PeakBand(0, 2000.0, 6.0); }},
        {"EQ closed by code", true, [](E& e) { e.engine->EqGroup().SetOpen(false); }, 6.0, false, EqOn},
        {"EQ before by host", true, [](E& e) { E::SetOn(e.engine->EqPre(), true); }, 6.0, false, EqOn},
        // And the gain-reduction offset, once a block with published signals
        // compared it.
        {"offset by host", true, [](E& e) { E::Set(e.engine->General().grOffset, -3.0); }, 6.0, false, nullptr, true},
        {"published gain sized after an offset", true,
         [](E& e) { e.engine->GainSignalOutputs().Resize(kPlanGainChannels, kPlanBlock); }, 6.0, false,
         [](E& e) { E::Set(e.engine->General().grOffset, -3.0); }},
    };
    // clang-format on
    const int32_t blocks = 12;
    const auto left = SineWave(220.0, kPlanRate, kPlanBlock * blocks, 0.8);
    const auto right = SineWave(330.0, kPlanRate, kPlanBlock * blocks, 0.5);
    for (const PlanCase& c : cases) {
        E engines[2];
        for (int32_t s = 0; s < 2; ++s) {
            SaturatorsOn(engines[s], c.inputOn, c.shaperGainDb);
            if (c.filtersOn) FiltersOn(engines[s]);
            if (c.setup) c.setup(engines[s]);
            if (c.publishGains) engines[s].engine->GainSignalOutputs().Resize(kPlanGainChannels, kPlanBlock);
            engines[s].engine->SetBlockPlans(s == 0);
        }
        int32_t channels = 2;
        for (int32_t b = 0; b < blocks; ++b) {
            std::vector<std::vector<float>> outputs[2];
            std::vector<float> gains[2];
            for (int32_t s = 0; s < 2; ++s) {
                if (b == 5) c.write(engines[s]);
                if (b == 5 && engines[s].engine->GetSetupChannels() == 1) channels = 1;
                const auto from = left.begin() + b * kPlanBlock;
                std::vector<std::vector<float>> in = {{from, from + kPlanBlock}};
                if (channels == 2) in.push_back({right.begin() + b * kPlanBlock, right.begin() + (b + 1) * kPlanBlock});
                // The side chain: the input's channels the other way round.
                const std::vector<std::vector<float>> side(in.rbegin(), in.rend());
                outputs[s] = engines[s].Run(in, kPlanBlock, &side);
                const KGainSignalOutputs& published = engines[s].engine->GainSignalOutputs();
                for (int32_t ch = 0; ch < published.Channels() && published.Length() == kPlanBlock; ++ch)
                    gains[s].insert(gains[s].end(), published.Data(ch), published.Data(ch) + kPlanBlock);
            }
            ASSERT_EQ(outputs[0], outputs[1]) << c.road << ", block " << b;
            ASSERT_EQ(gains[0], gains[1]) << c.road << ", block " << b;
            // The ceiling the output saturator's clipper sets for the frame.
            ASSERT_EQ(engines[0].engine->GetOutputCeiling(), engines[1].engine->GetOutputCeiling())
                << c.road << ", block " << b;
        }
    }
}

// Plans switched off take every decision afresh from the next block on, even
// one that only a write the stamp never hears has changed: an engine whose
// plans go off between two blocks gives the blocks of one whose plans were
// off all along, and no longer those of one whose plans stay on.
TEST(KVandrelBlockPlanTest, PlansSwitchedOffAskAgainInEveryBlock) {
    const int32_t blocks = 8;
    const auto left = SineWave(220.0, kPlanRate, kPlanBlock * blocks, 0.8);
    const auto right = SineWave(330.0, kPlanRate, kPlanBlock * blocks, 0.5);
    // Plans switched off after block 3, off all along, on all along.
    VandrelTestEngine engines[3];
    for (int32_t s = 0; s < 3; ++s) {
        engines[s].Compressor(-24.0, 4.0, 0.005, 0.2);
        engines[s].engine->SetBlockPlans(s == 0 || s == 2);
    }
    for (int32_t b = 0; b < blocks; ++b) {
        std::vector<std::vector<float>> outputs[3];
        for (int32_t s = 0; s < 3; ++s) {
            KVandrel& engine = *engines[s].engine;
            if (b == 4 && s == 0) engine.SetBlockPlans(false);
            if (b == 5) *const_cast<double*>(engine.Follower(0).linkChannels.ProcessingPointer()) = 0.5;
            const auto from = b * kPlanBlock;
            const std::vector<std::vector<float>> in = {{left.begin() + from, left.begin() + from + kPlanBlock},
                                                        {right.begin() + from, right.begin() + from + kPlanBlock}};
            outputs[s] = engines[s].Run(in, kPlanBlock);
        }
        ASSERT_EQ(outputs[0], outputs[1]) << "block " << b;
        if (b >= 5) { ASSERT_NE(outputs[0], outputs[2]) << "block " << b; }
    }
}
