// A tiny VST 3 gain plug-in built from our own declarations: one object that
// is component, processor and controller, one parameter (gain, 0..1 for 0..2x,
// default unity), its state the gain as 8 bytes. It exports a count of its
// live objects so tests can see that the host released everything it got.
#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Factory.h"

#include <atomic>
#include <cstring>

using namespace vst3;

namespace {

std::atomic<int> gLiveObjects{0};
// The transport the host gave with the last block: tempo, quarter-note
// position, sample position, state bits.
double gTransport[4] = {};
constexpr Uid kClassId = MakeUid(0x54737447, 0x61696E31, 0x54737447, 0x61696E31);
constexpr ParamID kGainId = 0;

class TestGain final : public IComponent, public IAudioProcessor, public IEditController {
public:
    TestGain() { ++gLiveObjects; }
    ~TestGain() { --gLiveObjects; }

    tresult queryInterface(const TUID iid, void** obj) override {
        if (FUnknown::iid.Equals(iid) || IPluginBase::iid.Equals(iid) || IComponent::iid.Equals(iid))
            *obj = static_cast<IComponent*>(this);
        else if (IAudioProcessor::iid.Equals(iid))
            *obj = static_cast<IAudioProcessor*>(this);
        else if (IEditController::iid.Equals(iid))
            *obj = static_cast<IEditController*>(this);
        else {
            *obj = nullptr;
            return kNoInterface;
        }
        addRef();
        return kResultOk;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override {
        const uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // IPluginBase (shared by the component and controller entries)
    tresult initialize(FUnknown* context) override {
        if (context == nullptr) return kInvalidArgument;
        return kResultOk;
    }
    tresult terminate() override { return kResultOk; }

    // IComponent
    tresult getControllerClassId(TUID) override { return kNotImplemented; }
    tresult setIoMode(IoMode) override { return kNotImplemented; }
    int32_t getBusCount(MediaType type, BusDirection) override { return type == kAudio ? 1 : 0; }
    tresult getBusInfo(MediaType type, BusDirection dir, int32_t index, BusInfo& bus) override {
        if (type != kAudio || index != 0) return kResultFalse;
        bus.mediaType = type;
        bus.direction = dir;
        bus.channelCount = ChannelCount(arrangement_);
        const char16_t name[] = u"Main";
        std::memcpy(bus.name, name, sizeof name);
        bus.busType = kMain;
        bus.flags = kDefaultActive;
        return kResultOk;
    }
    tresult getRoutingInfo(RoutingInfo&, RoutingInfo&) override { return kNotImplemented; }
    tresult activateBus(MediaType, BusDirection, int32_t, TBool) override { return kResultOk; }
    tresult setActive(TBool) override { return kResultOk; }
    tresult setState(IBStream* state) override { return ReadGain(state); }
    tresult getState(IBStream* state) override { return WriteGain(state); }

    // IAudioProcessor
    tresult setBusArrangements(SpeakerArrangement* inputs, int32_t numIns, SpeakerArrangement* outputs,
                               int32_t numOuts) override {
        if (numIns != 1 || numOuts != 1 || inputs[0] != outputs[0]) return kResultFalse;
        if (inputs[0] != kSpeakerArrStereo && inputs[0] != kSpeakerArrMono) return kResultFalse;
        arrangement_ = inputs[0];
        return kResultOk;
    }
    tresult getBusArrangement(BusDirection, int32_t index, SpeakerArrangement& arr) override {
        if (index != 0) return kInvalidArgument;
        arr = arrangement_;
        return kResultOk;
    }
    tresult canProcessSampleSize(int32_t size) override { return size == kSample32 ? kResultOk : kResultFalse; }
    uint32_t getLatencySamples() override { return 0; }
    tresult setupProcessing(ProcessSetup& setup) override {
        return setup.symbolicSampleSize == kSample32 ? kResultOk : kResultFalse;
    }
    tresult setProcessing(TBool) override { return kResultOk; }
    tresult process(ProcessData& data) override {
        if (IParameterChanges* changes = data.inputParameterChanges) {
            for (int32_t i = 0; i < changes->getParameterCount(); ++i) {
                IParamValueQueue* q = changes->getParameterData(i);
                int32_t offset = 0;
                double value = 0;
                if (q != nullptr && q->getParameterId() == kGainId && q->getPointCount() > 0 &&
                    q->getPoint(q->getPointCount() - 1, offset, value) == kResultOk)
                    gain_ = value;
            }
        }
        if (const ProcessContext* t = data.processContext) {
            gTransport[0] = (t->state & kTempoValid) != 0 ? t->tempo : -1.0;
            gTransport[1] = (t->state & kProjectTimeMusicValid) != 0 ? t->projectTimeMusic : -1.0;
            gTransport[2] = static_cast<double>(t->projectTimeSamples);
            gTransport[3] = t->state;
        }
        if (data.numInputs < 1 || data.numOutputs < 1) return kResultOk;
        const AudioBusBuffers& in = data.inputs[0];
        const AudioBusBuffers& out = data.outputs[0];
        const float g = static_cast<float>(2.0 * gain_);
        for (int32_t c = 0; c < out.numChannels; ++c) {
            const float* src = c < in.numChannels ? in.channelBuffers32[c] : nullptr;
            for (int32_t i = 0; i < data.numSamples; ++i)
                out.channelBuffers32[c][i] = src != nullptr ? src[i] * g : 0.0f;
        }
        return kResultOk;
    }
    uint32_t getTailSamples() override { return kNoTail; }

    // IEditController
    tresult setComponentState(IBStream* state) override { return ReadGain(state); }
    int32_t getParameterCount() override { return 1; }
    tresult getParameterInfo(int32_t index, ParameterInfo& info) override {
        if (index != 0) return kInvalidArgument;
        std::memset(&info, 0, sizeof info);
        info.id = kGainId;
        const char16_t title[] = u"Gain";
        std::memcpy(info.title, title, sizeof title);
        info.defaultNormalizedValue = 0.5;
        info.flags = kCanAutomate;
        return kResultOk;
    }
    tresult getParamStringByValue(ParamID, ParamValue, String128 string) override {
        const char16_t text[] = u"gain";
        std::memcpy(string, text, sizeof text);
        return kResultOk;
    }
    tresult getParamValueByString(ParamID, TChar*, ParamValue&) override { return kNotImplemented; }
    ParamValue normalizedParamToPlain(ParamID, ParamValue v) override { return 2.0 * v; }
    ParamValue plainParamToNormalized(ParamID, ParamValue v) override { return v / 2.0; }
    ParamValue getParamNormalized(ParamID id) override { return id == kGainId ? gain_ : 0.0; }
    tresult setParamNormalized(ParamID id, ParamValue value) override {
        if (id != kGainId) return kInvalidArgument;
        gain_ = value;
        return kResultOk;
    }
    tresult setComponentHandler(IComponentHandler* handler) override {
        if (handler != nullptr) handler->addRef();
        if (handler_ != nullptr) handler_->release();
        handler_ = handler;
        return kResultOk;
    }
    IPlugView* createView(FIDString) override { return nullptr; }

private:
    tresult WriteGain(IBStream* state) {
        int32_t n = 0;
        return state != nullptr && state->write(&gain_, 8, &n) == kResultOk && n == 8 ? kResultOk : kResultFalse;
    }
    tresult ReadGain(IBStream* state) {
        double value = 0;
        int32_t n = 0;
        if (state == nullptr || state->read(&value, 8, &n) != kResultOk || n != 8 || !(value >= 0 && value <= 1))
            return kResultFalse;
        gain_ = value;
        return kResultOk;
    }

    std::atomic<uint32_t> refs_{1};
    double gain_ = 0.5;
    SpeakerArrangement arrangement_ = kSpeakerArrStereo;
    IComponentHandler* handler_ = nullptr;  // one reference, given back on setComponentHandler(nullptr)
};

class Factory final : public IPluginFactory2 {
public:
    Factory() { ++gLiveObjects; }
    ~Factory() { --gLiveObjects; }

    tresult queryInterface(const TUID iid, void** obj) override {
        if (FUnknown::iid.Equals(iid) || IPluginFactory::iid.Equals(iid) || IPluginFactory2::iid.Equals(iid)) {
            addRef();
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override {
        const uint32_t left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    tresult getFactoryInfo(PFactoryInfo* info) override {
        std::memset(info, 0, sizeof *info);
        std::strcpy(info->vendor, "Tarnwick tests");
        info->flags = kFactoryUnicode;
        return kResultOk;
    }
    int32_t countClasses() override { return 1; }
    tresult getClassInfo(int32_t index, PClassInfo* info) override {
        if (index != 0) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        std::memcpy(info->cid, kClassId.data(), 16);
        info->cardinality = kManyInstances;
        std::strcpy(info->category, kVstAudioEffectClass);
        std::strcpy(info->name, "TestGain");
        return kResultOk;
    }
    tresult getClassInfo2(int32_t index, PClassInfo2* info) override {
        if (index != 0) return kInvalidArgument;
        std::memset(info, 0, sizeof *info);
        std::memcpy(info->cid, kClassId.data(), 16);
        info->cardinality = kManyInstances;
        std::strcpy(info->category, kVstAudioEffectClass);
        std::strcpy(info->name, "TestGain");
        std::strcpy(info->subCategories, "Fx");
        std::strcpy(info->version, "1.0");
        std::strcpy(info->sdkVersion, "VST 3.6.5");
        return kResultOk;
    }
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override {
        *obj = nullptr;
        if (!kClassId.Equals(cid)) return kNoInterface;
        auto* made = new TestGain();
        const tresult r = made->queryInterface(iid, obj);
        made->release();
        return r;
    }

private:
    std::atomic<uint32_t> refs_{1};
};

}  // namespace

extern "C" {
__attribute__((visibility("default"))) IPluginFactory* GetPluginFactory() { return new Factory(); }
__attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }
__attribute__((visibility("default"))) bool ModuleExit() { return true; }
__attribute__((visibility("default"))) int TestGainLiveObjects() { return gLiveObjects.load(); }
__attribute__((visibility("default"))) void TestGainTransport(double out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = gTransport[i];
}
}
