// The component's life: interfaces, initialise, activation, set-up, latency
// and tail, state.
#include "AdapterFixture.h"
#include "support/DeflateBomb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace vst3;
using vst3test::AdapterFixture;
using vst3test::PluginShape;

namespace {

// A host stream that hands out its bytes in the reads a test records, and
// can fail its reads while still claiming bytes.
class ScriptedStream final : public render::HostObject<IBStream> {
public:
    explicit ScriptedStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    tresult queryInterface(const TUID iid, void** obj) override {
        if (Offer<IBStream>(iid, this, obj)) return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override {
        const int32_t n = std::min<int32_t>(numBytes, static_cast<int32_t>(bytes_.size() - position_));
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), n, static_cast<uint8_t*>(buffer));
        position_ += static_cast<std::size_t>(n);
        reads.push_back(n);
        if (numBytesRead != nullptr) *numBytesRead = failing ? numBytes : n;
        return failing ? kResultFalse : kResultOk;
    }
    tresult write(void*, int32_t, int32_t*) override { return kResultFalse; }
    tresult seek(int64_t, int32_t, int64_t*) override { return kResultFalse; }
    tresult tell(int64_t*) override { return kResultFalse; }

    std::vector<int32_t> reads;
    bool failing = false;

private:
    std::vector<uint8_t> bytes_;
    std::size_t position_ = 0;
};

// A stream that never ends, like a device given as a state file.
class EndlessStream final : public render::HostObject<IBStream> {
public:
    tresult queryInterface(const TUID iid, void** obj) override {
        if (Offer<IBStream>(iid, this, obj)) return kResultOk;
        *obj = nullptr;
        return kNoInterface;
    }
    tresult read(void* buffer, int32_t numBytes, int32_t* numBytesRead) override {
        std::fill_n(static_cast<uint8_t*>(buffer), numBytes, uint8_t{' '});
        total += numBytes;
        if (numBytesRead != nullptr) *numBytesRead = numBytes;
        return kResultOk;
    }
    tresult write(void*, int32_t, int32_t*) override { return kResultFalse; }
    tresult seek(int64_t, int32_t, int64_t*) override { return kResultFalse; }
    tresult tell(int64_t*) override { return kResultFalse; }

    int64_t total = 0;
};

}  // namespace

TEST(Vst3Lifecycle, AStateStreamLongerThanAnyStateIsRefusedAndTheStateStays) {
    AdapterFixture f;
    f.Start();
    f.Plugin().ValueAt(1).SetNormalizedValue(0.625);
    auto endless = Vst3Ptr<EndlessStream>::Adopt(new EndlessStream);
    EXPECT_EQ(f.Adapter().setState(endless.Get()), kResultFalse);
    EXPECT_LE(endless->total, KAudioPluginVST3Adapter::kMaxStateBytes + KAudioPluginVST3Adapter::kStateReadChunk);
    EXPECT_EQ(f.Plugin().ValueAt(1).GetNormalizedValue(), 0.625);
}

TEST(Vst3Lifecycle, InterfaceQueries) {
    AdapterFixture f;
    void* obj = &f;
    EXPECT_EQ(f.Adapter().queryInterface(IConnectionPoint::iid.data(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    ASSERT_EQ(f.Adapter().queryInterface(IUnitInfo::iid.data(), &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<IUnitInfo*>(&f.Adapter()));
    EXPECT_EQ(f.Adapter().addRef(), 3u);  // the fixture's, the query's, this one
    f.Adapter().release();
    f.Adapter().release();
    for (const Uid& iid : {IComponent::iid, IAudioProcessor::iid, IEditController::iid, IEditController2::iid,
                           IMidiMapping::iid, IInfoListener::iid, IPluginBase::iid, FUnknown::iid}) {
        ASSERT_EQ(f.Adapter().queryInterface(iid.data(), &obj), kResultOk);
        static_cast<FUnknown*>(obj)->release();
    }
}

TEST(Vst3Lifecycle, SecondInitializeBuildsNothingAgain) {
    AdapterFixture f(PluginShape{3, 1, 1, true, true});
    f.Start();
    const int32_t parameters = f.Adapter().getParameterCount();
    auto host = Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication);
    EXPECT_EQ(f.Adapter().initialize(host.Get()), kResultOk);
    EXPECT_EQ(f.Adapter().getParameterCount(), parameters);
    EXPECT_EQ(f.Adapter().getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(f.Adapter().GetHostName(), KString("vexholt-render"));
    // After terminate a new initialise builds the lists afresh, once.
    f.Adapter().terminate();
    EXPECT_EQ(f.Adapter().initialize(host.Get()), kResultOk);
    EXPECT_EQ(f.Adapter().getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(f.Adapter().getBusCount(kEvent, kOutput), 1);
    EXPECT_EQ(f.Adapter().getParameterCount(), parameters);
}

TEST(Vst3Lifecycle, ActivationRunsTheSetUpOnItsRisingEdge) {
    AdapterFixture f;
    auto host = Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication);
    f.Adapter().initialize(host.Get());
    ProcessSetup setup{kRealtime, kSample32, 64, 48000.0};
    f.Adapter().setupProcessing(setup);
    const int32_t before = f.Plugin().setups;
    f.Adapter().setActive(true);
    f.Adapter().setActive(true);
    EXPECT_TRUE(f.Adapter().IsActive());
    // Only when the channels changed does the rising edge set up again.
    EXPECT_LE(f.Plugin().setups - before, 1);
    const int32_t active = f.Plugin().setups;
    f.Adapter().setProcessing(true);
    f.Adapter().setProcessing(true);
    EXPECT_EQ(f.Plugin().setups, active + 1);
    f.Adapter().setProcessing(false);
    f.Adapter().setProcessing(true);
    EXPECT_EQ(f.Plugin().setups, active + 2);
}

TEST(Vst3Lifecycle, ProcessingSetUp) {
    AdapterFixture f;
    f.Start();
    ProcessSetup doubles{kRealtime, kSample64, 64, 44100.0};
    EXPECT_EQ(f.Adapter().setupProcessing(doubles), kResultFalse);
    EXPECT_EQ(f.Plugin().GetHostSampleRate(), 48000.0);
    ProcessSetup offline{kOffline, kSample32, 64, 44100.0};
    EXPECT_EQ(f.Adapter().setupProcessing(offline), kResultOk);
    EXPECT_TRUE(f.Plugin().IsOffline());
    EXPECT_EQ(f.Plugin().GetHostSampleRate(), 44100.0);
    ProcessSetup noRate{kRealtime, kSample32, 64, 0.0};
    EXPECT_EQ(f.Adapter().setupProcessing(noRate), kResultOk);
    EXPECT_FALSE(f.Plugin().IsOffline());
    EXPECT_EQ(f.Plugin().GetHostSampleRate(), 44100.0);
}

TEST(Vst3Lifecycle, TailAndLatency) {
    AdapterFixture f;
    f.Plugin().tail = -1;
    f.Start();
    EXPECT_EQ(f.Adapter().getTailSamples(), kInfiniteTail);
    EXPECT_EQ(f.Adapter().getLatencySamples(), 0u);
    f.Adapter().setComponentHandler(&f.Handler());
    f.Adapter().ReportLatency(10);
    ASSERT_EQ(f.Handler().calls.size(), 1u);
    EXPECT_EQ(f.Handler().calls[0].value, kLatencyChanged);
    // Not while an activation holds the re-entry flag.
    f.Handler().calls.clear();
    f.Adapter().setActive(false);
    f.Adapter().setActive(true);
    for (const auto& call : f.Handler().calls) EXPECT_NE(call.kind, 'r');
}

TEST(Vst3Lifecycle, StateRoundTripThroughHostStreams) {
    AdapterFixture a;
    a.Start();
    a.Plugin().ValueAt(1).SetNormalizedValue(0.625);
    auto saved = Vst3Ptr<render::MemoryStream>::Adopt(new render::MemoryStream);
    ASSERT_EQ(a.Adapter().getState(saved.Get()), kResultOk);
    ASSERT_GT(saved->Bytes().size(), 0u);

    AdapterFixture b;
    b.Start();
    auto stream = Vst3Ptr<ScriptedStream>::Adopt(new ScriptedStream(saved->Bytes()));
    EXPECT_EQ(b.Adapter().setState(stream.Get()), kResultOk);
    EXPECT_EQ(b.Plugin().ValueAt(1).GetNormalizedValue(), 0.625);
    EXPECT_EQ(stream->reads.back(), 0);
}

// The values a state load restores reach the host without an edit gesture:
// a host writing automation in touch or latch mode must not take a load for
// the user's touch.
TEST(Vst3Lifecycle, ALoadsValuesReachTheHostWithoutAGesture) {
    AdapterFixture a;
    a.Start();
    a.Plugin().ValueAt(1).SetNormalizedValue(0.625);
    auto saved = Vst3Ptr<render::MemoryStream>::Adopt(new render::MemoryStream);
    ASSERT_EQ(a.Adapter().getState(saved.Get()), kResultOk);

    AdapterFixture b;
    b.Start();
    b.Adapter().setComponentHandler(&b.Handler());
    b.Handler().calls.clear();
    auto stream = Vst3Ptr<ScriptedStream>::Adopt(new ScriptedStream(saved->Bytes()));
    ASSERT_EQ(b.Adapter().setState(stream.Get()), kResultOk);
    int32_t performs = 0;
    for (const vst3test::RecordingHandler::Call& call : b.Handler().calls) {
        EXPECT_NE(call.kind, 'b') << call.id;
        EXPECT_NE(call.kind, 'e') << call.id;
        if (call.kind == 'p' && call.id == 1) {
            ++performs;
            EXPECT_EQ(call.value, 0.625);
        }
    }
    EXPECT_EQ(performs, 1);
}

TEST(Vst3Lifecycle, StateReadsStopAtTheEndAndAtAFailingRead) {
    AdapterFixture f;
    f.Start();
    auto garbage = Vst3Ptr<ScriptedStream>::Adopt(new ScriptedStream(std::vector<uint8_t>(10000, 0x5A)));
    EXPECT_EQ(f.Adapter().setState(garbage.Get()), kInternalError);
    EXPECT_EQ(garbage->reads, (std::vector<int32_t>{4096, 4096, 1808, 0}));
    // A stream that fails yet claims a full read must not be read for ever.
    auto failing = Vst3Ptr<ScriptedStream>::Adopt(new ScriptedStream(std::vector<uint8_t>(100, 1)));
    failing->failing = true;
    EXPECT_EQ(f.Adapter().setState(failing.Get()), kInternalError);
    EXPECT_EQ(failing->reads.size(), 1u);
    EXPECT_EQ(f.Adapter().setState(nullptr), kInvalidArgument);
    EXPECT_EQ(f.Adapter().getState(nullptr), kInvalidArgument);
}

// Decompression bombs as the state: each is refused, and the values and the
// sound stay as they were (a second instance that got none is the measure).
TEST(Vst3Lifecycle, StateBombsAreRefusedAndTheStateAndSoundStay) {
    const std::string head = "<Testsettings", tail = "/>";
    const std::vector<uint8_t> prefix(head.begin(), head.end()), suffix(tail.begin(), tail.end());
    const std::vector<std::vector<uint8_t>> bombs = {testsupport::ZlibZeroBomb({'K', 'B', 'X', 0}, 80),
                                                     testsupport::ZlibFillBomb(prefix, ' ', 3, suffix),
                                                     testsupport::ZlibFillBomb(prefix, ' ', 40, suffix)};
    AdapterFixture bombed, untouched;
    for (AdapterFixture* f : {&bombed, &untouched}) {
        f->Start();
        f->Plugin().applyGain = true;
        for (int32_t i = 0; i < 3; ++i) f->Plugin().ValueAt(i).SetNormalizedValue(0.3 + 0.2 * i);
        ASSERT_EQ(f->Block(64, nullptr, nullptr), kResultOk);
    }
    for (const std::vector<uint8_t>& bomb : bombs) {
        auto stream = Vst3Ptr<ScriptedStream>::Adopt(new ScriptedStream(bomb));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(bombed.Adapter().setState(stream.Get()), kInternalError) << bomb.size();
        std::printf("setState refused a bomb of %zu bytes in %.1f ms\n", bomb.size(),
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ASSERT_EQ(bombed.Block(64, nullptr, nullptr), kResultOk);
        ASSERT_EQ(untouched.Block(64, nullptr, nullptr), kResultOk);
        EXPECT_EQ(bombed.Output(0), untouched.Output(0)) << bomb.size();
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(bombed.Plugin().ValueAt(i).GetNormalizedValue(),
                      untouched.Plugin().ValueAt(i).GetNormalizedValue())
                << i;
    }
}
