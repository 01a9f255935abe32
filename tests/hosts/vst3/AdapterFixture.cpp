#include "AdapterFixture.h"

#include "core/errors/KException.h"
#include "hosts/shared/KPluginCreateInfo.h"
#include "platform/vst3/Vst3ContextMenu.h"

#include <algorithm>

using namespace vst3;

bool vst3test::gProductFails = false;

// The product of this test program: the test plug-in in its default shape.
std::unique_ptr<KAudioPlugin> CreateProductPlugin(const KPluginCreateInfo&) {
    if (vst3test::gProductFails) throw KException(KString("no product today"), KException::General);
    return std::make_unique<vst3test::Vst3TestPlugin>(vst3test::PluginShape());
}

namespace vst3test {

tresult RecordingHandler::queryInterface(const TUID iid, void** obj) {
    if (Offer<IComponentHandler>(iid, this, obj) || Offer<FUnknown>(iid, this, obj)) return kResultOk;
    if (handler3 != nullptr && IComponentHandler3::iid.Equals(iid)) {
        handler3->addRef();
        *obj = handler3;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

tresult RecordingHandler::beginEdit(ParamID id) {
    calls.push_back({'b', id, 0.0});
    return kResultOk;
}

tresult RecordingHandler::performEdit(ParamID id, ParamValue value) {
    calls.push_back({'p', id, value});
    if (echoTo != nullptr) echoTo->ApplyHostParameterChange(echoId, 0, 0.9);
    return kResultOk;
}

tresult RecordingHandler::endEdit(ParamID id) {
    calls.push_back({'e', id, 0.0});
    return kResultOk;
}

tresult RecordingHandler::restartComponent(int32_t flags) {
    calls.push_back({'r', 0, static_cast<double>(flags)});
    return kResultOk;
}

AdapterFixture::AdapterFixture(const PluginShape& shape) {
    auto plugin = std::make_unique<Vst3TestPlugin>(shape);
    plugin_ = plugin.get();
    adapter_ = new KAudioPluginVST3Adapter(std::move(plugin), nullptr);
    handler_ = Vst3Ptr<RecordingHandler>::Adopt(new RecordingHandler);
    host_ = Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication);
}

AdapterFixture::~AdapterFixture() {
    adapter_->setProcessing(false);
    adapter_->setActive(false);
    adapter_->terminate();
    adapter_->release();
}

void AdapterFixture::Start() {
    adapter_->initialize(host_.Get());
    ProcessSetup setup{kRealtime, kSample32, 64, 48000.0};
    adapter_->setupProcessing(setup);
    adapter_->setActive(true);
    adapter_->setProcessing(true);
}

tresult AdapterFixture::Block(int32_t count, IParameterChanges* changes, IEventList* events, ProcessContext* context,
                              IEventList* outputEvents, bool noAudio) {
    for (int c = 0; c < 2; ++c) {
        in_[c].assign(static_cast<std::size_t>(std::max(count, 1)), 0.5f);
        out_[c].assign(static_cast<std::size_t>(std::max(count, 1)), 0.0f);
    }
    float* inputs[2] = {in_[0].data(), in_[1].data()};
    float* outputs[2] = {out_[0].data(), out_[1].data()};
    AudioBusBuffers in{};
    in.numChannels = 2;
    in.channelBuffers32 = inputs;
    AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers32 = outputs;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = count;
    data.numInputs = noAudio ? 0 : 1;
    data.numOutputs = noAudio ? 0 : 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes;
    data.inputEvents = events;
    data.outputEvents = outputEvents;
    data.processContext = context;
    return adapter_->process(data);
}

void AddPoint(render::ParameterChangeList& list, ParamID id, int32_t offset, double value) {
    int32_t index = 0;
    IParamValueQueue* queue = list.addParameterData(id, index);
    int32_t point = 0;
    if (queue != nullptr) queue->addPoint(offset, value, point);
}

}  // namespace vst3test
