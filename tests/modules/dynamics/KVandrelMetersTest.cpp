// The engine's meters and published signals: each meter sees its own point
// of the block, the published level and gain reach the list the engine sits
// in, the gain-reduction offset moves what the gain meter and the published
// gain show and never the audio, a busy display lock skips the block's
// meters and level without touching the sound or the gain, the product's
// list takes the level only while its detector meter can be read, and none
// of it calls the heap.
#include "modules/dynamics/KVandrelMeters.h"
#include "modules/registry/ProductModuleTypes.h"
#include "plugin/lists/KAudioPluginListBase.h"
#include "plugin/lists/KOrder.h"
#include "plugin/meters/KMeterFeed.h"
#include "support/AllocationCounter.h"
#include "support/ParameterTestSupport.h"
#include "support/SignalTestSupport.h"
#include "support/ThreadActor.h"
#include "support/VandrelTestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using testsupport::SineWave;
using testsupport::VandrelTestEngine;

namespace {

constexpr double kVandrelMetersRate = 48000.0;
constexpr int32_t kVandrelMetersBlock = 256;

// Keeps the last block fed (two channels), storage sized up front so that
// feeding never allocates.
struct Recording {
    std::array<std::vector<float>, 2> last{std::vector<float>(kVandrelMetersBlock),
                                           std::vector<float>(kVandrelMetersBlock)};
    int32_t calls = 0;
    int32_t channels = 0;
    int32_t count = 0;
    void Take(const float* const* s, int32_t n, int32_t c) {
        ++calls;
        channels = c;
        count = n;
        for (int32_t k = 0; k < std::min(c, 2); ++k) std::copy(s[k], s[k] + n, last[static_cast<size_t>(k)].begin());
    }
};

class RecordingFeed final : public KMeterFeed {
public:
    void Create(const KString&, const KString&) override {}
    void Attach(KMeterContainer&) override {}
    void Detach() override {}
    void SetEnabled(bool) override {}
    void SetScale(const int32_t*) override {}
    void SetScaleMode(int32_t) override {}
    void SetTitle(const KString&) override {}
    void SetSubtitle(const KString&) override {}
    void FeedChannel(int32_t, const float*, int32_t) override {}
    void FeedConstant(int32_t, double, int32_t) override {}
    void FeedChannels(const float* const* channels, int32_t count, int32_t channelCount) override {
        record.Take(channels, count, channelCount);
    }
    void AddContextMenuItems(KPopupMenu&) override {}
    int32_t OnContextMenuCommand(int32_t) override { return 0; }
    void SetFeeding(int32_t) override {}
    Recording record;
};

// An ordered list of the product's building blocks that records what its
// modules publish before it turns it into their meters.
class RecordingList final : public KAudioPluginListBase {
public:
    RecordingList() : KAudioPluginListBase(Construction()) {
        SetClassName(KString("RecordingList"), KString());
        RegisterProductModuleTypes(Registry());
    }
    void PublishLevelSignal(KAudioPlugin& p, const float* const* s, int32_t n, int32_t c) override {
        if (&p != this) levels.Take(s, n, c);
        KAudioPluginListBase::PublishLevelSignal(p, s, n, c);
    }
    void PublishGainSignal(KAudioPlugin& p, const float* const* s, int32_t n, int32_t c) override {
        if (&p != this) gains.Take(s, n, c);
        KAudioPluginListBase::PublishGainSignal(p, s, n, c);
    }
    // A peak the engine carries with its level, against the slot's own
    // measure of that level.
    void PublishLevelSignalAndPeak(KAudioPlugin& p, const float* const* s, int32_t n, int32_t c, float peak) override {
        if (&p != this) ++levelsWithPeak;
        if (&p != this && !std::isnan(peak)) {
            ++carriedPeaks;
            if (static_cast<double>(peak) != KModuleSlot::Peak(s, n, c)) ++wrongPeaks;
        }
        KAudioPluginListBase::PublishLevelSignalAndPeak(p, s, n, c, peak);
    }
    // The list with one engine, as the host drives it.
    static VandrelTestEngine Host(RecordingList*& list) {
        auto made = std::make_unique<RecordingList>();
        list = made.get();
        return VandrelTestEngine(std::move(made), [](KAudioPlugin& top) {
            auto& l = static_cast<RecordingList&>(top);
            l.AddModule(*l.Registry().FindByName(KString("Vandrel")), false);
            l.Order().SetCount(1);
            return &static_cast<KVandrel&>(l.GetSlot(0)->Module());
        });
    }
    Recording levels;
    Recording gains;
    int32_t levelsWithPeak = 0;
    int32_t carriedPeaks = 0;
    int32_t wrongPeaks = 0;

private:
    static KPluginConstruction Construction() {
        KPluginConstruction c;
        c.typeIdentifier = KString("RecordingList");
        return c;
    }
};

// One engine in a list, compressing a -10 dB tone by about 7.5 dB, with +6
// dB of input gain and every meter connected.
struct MeteredEngine {
    explicit MeteredEngine(double offsetDb) : e(RecordingList::Host(list)), receiver(*list) {
        e.Compressor(-20.0, 4.0);
        VandrelTestEngine::Set(e.engine->General().gainIn, 6.0);
        VandrelTestEngine::Set(e.engine->General().grOffset, offsetDb);
        KVandrelMeters& m = e.engine->Meters();
        m.Connect(KVandrelMeter::Input, &input);
        m.Connect(KVandrelMeter::SideChain, &side);
        m.Connect(KVandrelMeter::Output, &output);
        m.Connect(KVandrelMeter::GainReduction, &gain);
    }
    // Blocks of the tone until n frames ran; returns the last block's output.
    std::vector<std::vector<float>> Run(int32_t n) {
        const auto x = SineWave(1000.0, kVandrelMetersRate, n, std::pow(10.0, -0.5));
        const auto s = SineWave(500.0, kVandrelMetersRate, n, 0.25);
        const std::vector<std::vector<float>> in{x, x}, sc{s, s};
        auto out = e.Run(in, kVandrelMetersBlock, &sc);
        for (auto& ch : out) ch.erase(ch.begin(), ch.end() - kVandrelMetersBlock);
        lastInput = {std::vector<float>(x.end() - kVandrelMetersBlock, x.end()),
                     std::vector<float>(s.end() - kVandrelMetersBlock, s.end())};
        return out;
    }
    RecordingList* list = nullptr;
    VandrelTestEngine e;
    RecordingList& receiver;
    RecordingFeed input, side, output, gain;
    std::array<std::vector<float>, 2> lastInput;  // main and side chain, channel 0
};

TEST(KVandrelMeters, EachMeterSeesItsPointOfTheBlock) {
    MeteredEngine m(0.0);
    const auto out = m.Run(kVandrelMetersBlock * 94);
    for (const RecordingFeed* f : {&m.input, &m.side, &m.output, &m.gain}) {
        EXPECT_EQ(f->record.channels, 2);
        EXPECT_EQ(f->record.count, kVandrelMetersBlock);
    }
    EXPECT_EQ(m.input.record.last[0], m.lastInput[0]);  // before the input gain
    EXPECT_EQ(m.side.record.last[0], m.lastInput[1]);
    EXPECT_EQ(m.output.record.last[0], out[0]);  // after every gain
    EXPECT_EQ(m.gain.record.last[0], m.receiver.gains.last[0]);
    EXPECT_EQ(m.receiver.levels.channels, 2);
    // -10 dB in, +6 dB of input gain, 4:1 above -20 dB: 12 dB of reduction.
    EXPECT_NEAR(20.0 * std::log10(m.receiver.gains.last[0][kVandrelMetersBlock - 1]), -12.0, 0.1);
    EXPECT_GT(m.receiver.levels.last[0][kVandrelMetersBlock - 1], 0.0f);
    // The list shows them as the engine's slot meters.
    const KModuleSlot& slot = *m.list->GetSlot(0);
    EXPECT_NEAR(slot.GetMeterValue(KModuleMeter::GainReduction), -12.0, 0.1);
    EXPECT_GT(slot.GetMeterValue(KModuleMeter::LevelDetector), 0.0);
}

// The engine carries its level's peak to the list where the stage knew it
// (the square-root shape, fully linked): at block sizes across the kernels'
// widths it is the slot's measure of the same level, bit for bit, and every
// level still reaches PublishLevelSignal.
TEST(KVandrelMeters, CarriedLevelPeakIsTheMeasuredOne) {
    for (int32_t block : {1, 3, 7, 17, 33, 100, 255}) {
        MeteredEngine m(0.0);
        VandrelTestEngine::SetItem(m.e.engine->General().shapeMode, 1);
        const auto x = SineWave(1000.0, kVandrelMetersRate, block * 40, std::pow(10.0, -0.5));
        const std::vector<std::vector<float>> in{x, x};
        m.e.Run(in, block);
        EXPECT_GT(m.receiver.carriedPeaks, 0) << block;
        EXPECT_EQ(m.receiver.wrongPeaks, 0) << block;
        EXPECT_EQ(m.receiver.levels.calls, m.receiver.levelsWithPeak) << block;
    }
}

// The block asks one flag whether any meter is connected; it follows every
// connect and disconnect, whichever meter was last.
TEST(KVandrelMeters, ConnectionFlagFollowsEveryFeed) {
    MeteredEngine m(0.0);
    KVandrelMeters& meters = m.e.engine->Meters();
    EXPECT_TRUE(meters.HasConnection());
    const KVandrelMeter order[] = {KVandrelMeter::GainReduction, KVandrelMeter::Input, KVandrelMeter::Output};
    for (const KVandrelMeter which : order) {
        meters.Connect(which, nullptr);
        EXPECT_TRUE(meters.HasConnection());
    }
    meters.Connect(KVandrelMeter::SideChain, nullptr);
    EXPECT_FALSE(meters.HasConnection());
    meters.Connect(KVandrelMeter::Output, &m.output);
    EXPECT_TRUE(meters.HasConnection());
    m.Run(kVandrelMetersBlock * 2);
    EXPECT_GT(m.output.record.calls, 0);
    EXPECT_EQ(m.input.record.calls, 0);
}

TEST(KVandrelMeters, GainReductionOffsetMovesTheShownGainOnly) {
    MeteredEngine plain(0.0);
    const auto reference = plain.Run(kVandrelMetersBlock * 38);
    for (double offset : {6.0, -12.0}) {
        MeteredEngine shifted(offset);
        const auto out = shifted.Run(kVandrelMetersBlock * 38);
        EXPECT_EQ(out, reference) << offset;
        EXPECT_EQ(shifted.receiver.levels.last, plain.receiver.levels.last) << offset;
        const double factor = std::pow(10.0, offset / 20.0);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < kVandrelMetersBlock; i += 17) {
                const double want = plain.receiver.gains.last[static_cast<size_t>(c)][static_cast<size_t>(i)] * factor;
                EXPECT_NEAR(shifted.receiver.gains.last[static_cast<size_t>(c)][static_cast<size_t>(i)], want,
                            1e-6 * want);
                EXPECT_EQ(shifted.gain.record.last[static_cast<size_t>(c)][static_cast<size_t>(i)],
                          shifted.receiver.gains.last[static_cast<size_t>(c)][static_cast<size_t>(i)]);
            }
    }
}

TEST(KVandrelMeters, BusyDisplayLockSkipsMetersAndLevelNotSoundOrGain) {
    MeteredEngine free(0.0);
    MeteredEngine busy(0.0);
    const auto reference = free.Run(kVandrelMetersBlock * 4);
    testsupport::ThreadActor editor;
    KCriticalSectionLock& lock = busy.e.engine->DisplayLock();
    editor.Run([&] { lock.Lock(true, true, false); });
    const auto out = busy.Run(kVandrelMetersBlock * 4);
    editor.Run([&] { lock.Unlock(true); });
    EXPECT_EQ(out, reference);
    for (const RecordingFeed* f : {&busy.input, &busy.side, &busy.output, &busy.gain}) EXPECT_EQ(f->record.calls, 0);
    EXPECT_EQ(busy.receiver.levels.calls, 0);
    // The gain is no display's: the owner's meters keep getting it.
    EXPECT_EQ(busy.receiver.gains.calls, 4);
    EXPECT_EQ(busy.receiver.gains.last, free.receiver.gains.last);
    busy.Run(kVandrelMetersBlock);
    EXPECT_EQ(busy.output.record.calls, 1);
    EXPECT_EQ(busy.receiver.levels.calls, 1);
    EXPECT_EQ(busy.receiver.gains.calls, 5);
}

// The published level and gain of a block whose linked stage wrote where the
// last one did, against the full road's (the tables filled every block),
// block by block: across the link parting and joining again (one state
// written, then two, then one), a block longer than the set-up's straight
// into the engine (the frame would split it; here the stage's buffers grow
// and move) and set-ups to one channel and back.
TEST(KVandrelMeters, PublishedSignalsFollowTheStageThroughEveryChange) {
    constexpr int32_t kLong = 2500;  // past the set-up's 1024
    MeteredEngine kept(0.0), full(0.0);
    full.e.engine->SetBlockPlans(false);
    for (MeteredEngine* m : {&kept, &full})
        for (Recording* r : {&m->receiver.levels, &m->receiver.gains, &m->input.record, &m->side.record,
                             &m->output.record, &m->gain.record})
            for (std::vector<float>& channel : r->last) channel.assign(kLong, 0.0f);
    using E = VandrelTestEngine;
    struct Step {
        const char* what;
        int32_t block;
        std::function<void(E&)> change;
        bool direct = false;
    };
    // One block straight into the engine's own block, past the frame.
    const auto direct = [](E& e, std::vector<std::vector<float>> io) {
        const size_t stride = static_cast<size_t>(std::max(e.engine->GetChannelStride(), 2));
        std::vector<float*> ins(2 * stride, nullptr), outs(2 * stride, nullptr);
        std::vector<std::vector<float>> side(io.size(), std::vector<float>(io[0].size()));
        for (size_t c = 0; c < io.size(); ++c) {
            ins[c] = outs[c] = io[c].data();
            ins[stride + c] = side[c].data();
        }
        e.engine->ProcessBasicPlugin(ins.data(), outs.data(), static_cast<int32_t>(io[0].size()));
        return io;
    };
    const Step steps[] = {
        {"linked", 64, [](E&) {}},
        {"link parted", 64, [](E& e) { E::Set(e.engine->Follower(0).linkChannels, 0.5); }},
        {"linked again", 64, [](E& e) { E::Set(e.engine->Follower(0).linkChannels, 1.0); }},
        {"longer block", kLong, [](E&) {}, true},
        {"back to short blocks", 64, [](E&) {}},
        {"one channel", 64, [](E& e) { e.Reconfigure(kVandrelMetersRate, 1); }},
        {"two channels", 64, [](E& e) { e.Reconfigure(kVandrelMetersRate, 2); }},
    };
    // Channels apart, so that a table left on the other channel's state shows.
    const std::vector<float> x[2] = {SineWave(1000.0, kVandrelMetersRate, 3 * kLong, std::pow(10.0, -0.5)),
                                     SineWave(700.0, kVandrelMetersRate, 3 * kLong, 0.1)};
    for (const Step& step : steps) {
        for (MeteredEngine* m : {&kept, &full}) step.change(m->e);
        const int32_t channels = kept.e.engine->GetSetupChannels();
        for (int32_t b = 0; b < 3; ++b) {
            std::vector<std::vector<float>> in;
            for (int32_t c = 0; c < channels; ++c)
                in.emplace_back(x[c].begin() + b * step.block, x[c].begin() + (b + 1) * step.block);
            if (step.direct)
                EXPECT_EQ(direct(kept.e, in), direct(full.e, in)) << step.what << ", block " << b;
            else
                EXPECT_EQ(kept.e.Run(in, step.block), full.e.Run(in, step.block)) << step.what << ", block " << b;
            for (const auto& [got, want] : {std::pair{&kept.receiver.levels, &full.receiver.levels},
                                            std::pair{&kept.receiver.gains, &full.receiver.gains}}) {
                ASSERT_EQ(got->calls, want->calls) << step.what << ", block " << b;
                ASSERT_EQ(got->channels, channels) << step.what << ", block " << b;
                ASSERT_EQ(got->last, want->last) << step.what << ", block " << b;
            }
        }
    }
}

// One engine in the product's list, compressing a tone as MeteredEngine's
// does; row: the engine shows a detector display, so its slot gives the
// level-detector meter a host row.
struct OrderedEngine {
    explicit OrderedEngine(bool row) : e(Host(order, row)) { e.Compressor(-20.0, 4.0); }
    static VandrelTestEngine Host(KOrder*& order, bool row) {
        auto made = std::make_unique<KOrder>();
        order = made.get();
        return VandrelTestEngine(std::move(made), [row](KAudioPlugin& top) {
            auto& o = static_cast<KOrder&>(top);
            RegisterProductModuleTypes(o.Registry());
            o.AddModule(*o.Registry().FindByName(KString("Vandrel")), false);
            o.Order().SetCount(1);
            KAudioPlugin& module = o.GetSlot(0)->Module();
            if (row) {
                module.Options().detectorDisplay = true;
                o.SetKeepsParameterList(true);
                o.UpdateParameterList(false);
            }
            return &static_cast<KVandrel&>(module);
        });
    }
    KModuleSlot& Slot() const { return *order->GetSlot(0); }
    KParameterDouble& Detector() const { return Slot().Meter(KModuleMeter::LevelDetector); }
    bool DetectorHasRow() const {
        for (int32_t i = 0; i < order->GetHostRowCount(); ++i)
            if (&order->GetHostRow(i)->GetParameter() == &Detector()) return true;
        return false;
    }
    KOrder* order = nullptr;
    VandrelTestEngine e;
};

// The engine in the product's list forms and publishes its level only while
// its slot's level-detector meter can be read (a host row, a handler of its
// change). Against the full road (a handler on the meter all along, the
// meter put at rest where the case's reader appears), block by block over
// the stage's roads: the sound and every other meter keep their bits; the
// detector meter shows the full road's value while it can be read and
// rests at 0 otherwise, also after its reader went.
TEST(KVandrelMeters, TheLevelIsFormedOnlyWhileTheDetectorMeterCanBeRead) {
    constexpr int32_t kBlocks = 24;
    constexpr int32_t kBlock = 64;
    struct Case {
        const char* what;
        bool row;
        int32_t heardFrom;  // a handler over blocks [from, until); from -1: none
        int32_t heardUntil;
    };
    const Case cases[] = {
        {"nothing reads it", false, -1, -1},        {"its host row", true, -1, -1},
        {"a handler all along", false, 0, kBlocks}, {"a handler from block 9", false, 9, kBlocks},
        {"a handler until block 9", false, 0, 9},
    };
    struct Road {
        const char* what;
        int32_t shape;
        double link;
    };
    const Road roads[] = {
        {"decibel shape, linked", 2, 1.0}, {"root shape, linked pair", 1, 1.0}, {"root shape, channels apart", 1, 0.0}};
    const std::vector<float> x[2] = {SineWave(1000.0, kVandrelMetersRate, kBlocks * kBlock, std::pow(10.0, -0.5)),
                                     SineWave(300.0, kVandrelMetersRate, kBlocks * kBlock, 0.2)};
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (const Road& road : roads)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.what) + ", " + c.what);
            OrderedEngine got(c.row), full(false);
            ASSERT_EQ(got.DetectorHasRow(), c.row);
            EventCounter gotReader, fullReader;
            full.Detector().OnChangeDeferred().AddHandler(&fullReader, &EventCounter::On);
            for (OrderedEngine* m : {&got, &full}) {
                VandrelTestEngine::SetItem(m->e.engine->General().shapeMode, road.shape);
                VandrelTestEngine::Set(m->e.engine->Follower(0).linkChannels, road.link);
            }
            bool fedOnce = false;
            for (int32_t b = 0; b < kBlocks; ++b) {
                if (b == c.heardFrom) {
                    got.Detector().OnChangeDeferred().AddHandler(&gotReader, &EventCounter::On);
                    full.Detector().DoubleValue().Set(0.0);
                }
                if (b == c.heardUntil) got.Detector().OnChangeDeferred().RemoveReceiver(&gotReader);
                std::vector<std::vector<float>> in;
                for (const auto& channel : x)
                    in.emplace_back(channel.begin() + b * kBlock, channel.begin() + (b + 1) * kBlock);
                ASSERT_EQ(got.e.Run(in, kBlock), full.e.Run(in, kBlock)) << "block " << b;
                for (KModuleMeter meter : {KModuleMeter::In, KModuleMeter::InDb, KModuleMeter::Out, KModuleMeter::OutDb,
                                           KModuleMeter::GainReduction})
                    ASSERT_EQ(bits(got.Slot().GetMeterValue(meter)), bits(full.Slot().GetMeterValue(meter)))
                        << "block " << b << ", meter " << static_cast<int32_t>(meter);
                const bool read = c.row || (b >= c.heardFrom && b < c.heardUntil);
                const double detector = full.Slot().GetMeterValue(KModuleMeter::LevelDetector);
                ASSERT_EQ(bits(got.Slot().GetMeterValue(KModuleMeter::LevelDetector)), bits(read ? detector : 0.0))
                    << "block " << b;
                fedOnce = fedOnce || detector > 0.0;
            }
            EXPECT_TRUE(fedOnce);
        }
}

// Without an owner the engine's gain goes only to its own gain-signal
// outputs, and only once they are sized.
TEST(KVandrelMeters, AnEngineWithoutOwnerKeepsItsGainInItsOwnOutputs) {
    VandrelTestEngine e;
    e.Compressor(-20.0, 4.0);
    EXPECT_FALSE(e.engine->Meters().WantsStageSignals());
    e.engine->GainSignalOutputs().Resize(2, kVandrelMetersBlock);
    EXPECT_TRUE(e.engine->Meters().WantsStageSignals());
    const auto x = SineWave(1000.0, kVandrelMetersRate, kVandrelMetersBlock * 38, std::pow(10.0, -0.5));
    e.Run({x, x}, kVandrelMetersBlock);
    const KGainSignalOutputs& out = e.engine->GainSignalOutputs();
    ASSERT_EQ(out.Length(), kVandrelMetersBlock);
    // -10 dB in, 4:1 above -20 dB: 7.5 dB of reduction on both channels.
    for (int32_t c = 0; c < 2; ++c)
        EXPECT_NEAR(20.0 * std::log10(out.Data(c)[kVandrelMetersBlock - 1]), -7.5, 0.1) << c;
}

TEST(KVandrelMeters, FeedingAndPublishingMakeNoHeapCall) {
    MeteredEngine m(3.0);
    m.Run(kVandrelMetersBlock * 4);
    const auto x = SineWave(1000.0, kVandrelMetersRate, kVandrelMetersBlock, 0.3);
    std::vector<float> l(x), r(x), sl(x), sr(x), ol(x.size()), orr(x.size());
    const std::vector<float*> ins = {l.data(), r.data(), sl.data(), sr.data()};
    const std::vector<float*> outs = {ol.data(), orr.data(), nullptr, nullptr};
    const int32_t before = m.output.record.calls;
    testsupport::AllocationCounter counter;
    for (int32_t k = 0; k < 8; ++k) m.e.host->Process(ins, outs, kVandrelMetersBlock);
    EXPECT_EQ(counter.Allocations() + counter.Frees(), 0u);
    EXPECT_EQ(m.output.record.calls, before + 8);
}

}  // namespace
