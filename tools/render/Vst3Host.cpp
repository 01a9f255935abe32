#include "Vst3Host.h"

#include "HostRunLoop.h"
#include "HostWindow.h"
#include "SharedLibrary.h"
#include "Vst3HostObjects.h"
#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3Connection.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3PlugView.h"
#include "platform/vst3/Vst3Ptr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace render {
namespace {

using vst3::Vst3Ptr;

std::string FromUtf16(const char16_t* text, std::size_t max) {
    std::string s;
    for (std::size_t i = 0; i < max && text[i] != 0; ++i) s += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return s;
}

std::string FromChars(const char* text, std::size_t max) { return std::string(text, strnlen(text, max)); }

std::string HexId(const char* id) {
    std::string s;
    char b[4];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(id[i]));
        s += b;
    }
    return s;
}

// The frame a view lives in: resizes the host window when the view asks,
// and hands out the host's run loop (Linux views ask the frame for it).
class PlugFrame final : public HostObject<vst3::IPlugFrame> {
public:
    explicit PlugFrame(HostRunLoop& loop) : loop_(loop) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
        if (obj == nullptr) return vst3::kInvalidArgument;
        *obj = nullptr;
        if (Offer<vst3::IPlugFrame>(iid, this, obj) || Offer<vst3::FUnknown>(iid, this, obj)) return vst3::kResultOk;
        if (vst3::IRunLoop::iid.Equals(iid)) return loop_.queryInterface(iid, obj);
        NoteUnansweredRequest(iid);
        return vst3::kNoInterface;
    }
    // The host grants every size: the window follows and the view is told.
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* rect) override {
        if (view == nullptr || rect == nullptr) return vst3::kInvalidArgument;
        requested_ = true;
        width_ = rect->right - rect->left;
        height_ = rect->bottom - rect->top;
        vst3::ViewRect granted = *rect;
        view->onSize(&granted);
        return vst3::kResultOk;
    }
    bool TakeRequest(int32_t& width, int32_t& height) {
        if (!requested_) return false;
        requested_ = false;
        width = width_;
        height = height_;
        return true;
    }

private:
    HostRunLoop& loop_;
    bool requested_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

class Vst3Module final : public PluginModule {
public:
    ~Vst3Module() override {
        factory.Reset();
        host.Reset();
        if (moduleExit != nullptr)
            moduleExit();
        else if (exitDll != nullptr)
            exitDll();
        library.Close();
    }

    bool Open(const std::string& binaryPath, std::string& error) {
        path = binaryPath;
        if (!library.Open(binaryPath, error)) return false;
        auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(library.Symbol("GetPluginFactory"));
        if (getFactory == nullptr) {
            error = binaryPath + ": exports no GetPluginFactory";
            return false;
        }
        auto moduleEntry = reinterpret_cast<vst3::ModuleEntryProc>(library.Symbol("ModuleEntry"));
        auto initDll = reinterpret_cast<vst3::InitDllProc>(library.Symbol("InitDll"));
        if (moduleEntry != nullptr) {
            if (!moduleEntry(library.Handle())) {
                error = binaryPath + ": ModuleEntry refused to start";
                return false;
            }
            moduleExit = reinterpret_cast<vst3::ModuleExitProc>(library.Symbol("ModuleExit"));
        } else if (initDll != nullptr) {
            if (!initDll()) {
                error = binaryPath + ": InitDll refused to start";
                return false;
            }
            exitDll = reinterpret_cast<vst3::ExitDllProc>(library.Symbol("ExitDll"));
        }
        factory = Vst3Ptr<vst3::IPluginFactory>::Adopt(getFactory());
        if (!factory) {
            error = binaryPath + ": GetPluginFactory returned no factory";
            return false;
        }
        host = Vst3Ptr<HostApplication>::Adopt(new HostApplication());
        if (auto f3 = vst3::QueryInterface<vst3::IPluginFactory3>(factory.Get())) {
            hasFactory3 = true;
            f3->setHostContext(host.Get());
        }
        hasFactory2 = static_cast<bool>(vst3::QueryInterface<vst3::IPluginFactory2>(factory.Get()));
        vst3::PFactoryInfo fi{};
        if (factory->getFactoryInfo(&fi) == vst3::kResultOk) factoryVendor = FromChars(fi.vendor, sizeof fi.vendor);
        auto f2 = vst3::QueryInterface<vst3::IPluginFactory2>(factory.Get());
        const int32_t count = factory->countClasses();
        for (int32_t i = 0; i < count; ++i) {
            vst3::PClassInfo ci{};
            if (factory->getClassInfo(i, &ci) != vst3::kResultOk) continue;
            if (FromChars(ci.category, sizeof ci.category) != vst3::kVstAudioEffectClass) continue;
            std::memcpy(classId, ci.cid, 16);
            className = FromChars(ci.name, sizeof ci.name);
            vst3::PClassInfo2 c2{};
            if (f2 && f2->getClassInfo2(i, &c2) == vst3::kResultOk) {
                subCategories = FromChars(c2.subCategories, sizeof c2.subCategories);
                classVendor = FromChars(c2.vendor, sizeof c2.vendor);
                sdkVersion = FromChars(c2.sdkVersion, sizeof c2.sdkVersion);
                version = FromChars(c2.version, sizeof c2.version);
            }
            return true;
        }
        error = binaryPath + ": the factory has no \"Audio Module Class\"";
        return false;
    }

    PluginFormat Format() const override { return PluginFormat::kVst3; }
    std::unique_ptr<PluginInstance> CreateInstance(std::string& error) override;

    SharedLibrary library;
    vst3::ModuleExitProc moduleExit = nullptr;
    vst3::ExitDllProc exitDll = nullptr;
    Vst3Ptr<vst3::IPluginFactory> factory;
    Vst3Ptr<HostApplication> host;
    std::string path;
    bool hasFactory2 = false;
    bool hasFactory3 = false;
    char classId[16] = {};
    std::string className, subCategories, classVendor, factoryVendor, sdkVersion, version;
};

class Vst3Instance final : public PluginInstance {
public:
    explicit Vst3Instance(Vst3Module& module) : module_(module) {}

    ~Vst3Instance() override {
        CloseEditor();
        Stop();
        if (componentPoint_ && controllerPoint_) {
            componentPoint_->disconnect(controllerPoint_.Get());
            controllerPoint_->disconnect(componentPoint_.Get());
        }
        componentPoint_.Reset();
        controllerPoint_.Reset();
        if (controller_) controller_->setComponentHandler(nullptr);
        if (controller_ && separateController_ && controllerInitialized_) controller_->terminate();
        if (component_ && componentInitialized_) component_->terminate();
        processor_.Reset();
        controller_.Reset();
        component_.Reset();
    }

    bool Create(std::string& error) {
        void* made = nullptr;
        if (module_.factory->createInstance(module_.classId, vst3::IComponent::iid.data(), &made) != vst3::kResultOk ||
            made == nullptr) {
            error = module_.path + ": the factory made no component of class " + HexId(module_.classId);
            return false;
        }
        component_ = Vst3Ptr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(made));
        if (component_->initialize(module_.host.Get()) != vst3::kResultOk) {
            error = module_.path + ": the component refused to initialise";
            return false;
        }
        componentInitialized_ = true;
        processor_ = vst3::QueryInterface<vst3::IAudioProcessor>(component_.Get());
        if (!processor_) {
            error = module_.path + ": the component offers no IAudioProcessor";
            return false;
        }
        controller_ = vst3::QueryInterface<vst3::IEditController>(component_.Get());
        if (!controller_) {
            char controllerId[16] = {};
            if (component_->getControllerClassId(controllerId) == vst3::kResultOk) {
                made = nullptr;
                if (module_.factory->createInstance(controllerId, vst3::IEditController::iid.data(), &made) ==
                        vst3::kResultOk &&
                    made != nullptr) {
                    controller_ = Vst3Ptr<vst3::IEditController>::Adopt(static_cast<vst3::IEditController*>(made));
                    separateController_ = true;
                    if (controller_->initialize(module_.host.Get()) != vst3::kResultOk) {
                        error = module_.path + ": the edit controller refused to initialise";
                        return false;
                    }
                    controllerInitialized_ = true;
                }
            }
        }
        if (controller_) {
            handler_ = Vst3Ptr<ComponentHandler>::Adopt(new ComponentHandler());
            controller_->setComponentHandler(handler_.Get());
            if (separateController_) {
                componentPoint_ = vst3::QueryInterface<vst3::IConnectionPoint>(component_.Get());
                controllerPoint_ = vst3::QueryInterface<vst3::IConnectionPoint>(controller_.Get());
                if (componentPoint_ && controllerPoint_) {
                    componentPoint_->connect(controllerPoint_.Get());
                    controllerPoint_->connect(componentPoint_.Get());
                } else {
                    componentPoint_.Reset();
                    controllerPoint_.Reset();
                }
                // The controller follows the component's state.
                auto stream = Vst3Ptr<MemoryStream>::Adopt(new MemoryStream());
                if (component_->getState(stream.Get()) == vst3::kResultOk) {
                    stream->seek(0, vst3::kIBSeekSet, nullptr);
                    controller_->setComponentState(stream.Get());
                }
            }
            const int32_t count = controller_->getParameterCount();
            for (int32_t i = 0; i < count; ++i) {
                vst3::ParameterInfo pi{};
                parameterIds_.push_back(controller_->getParameterInfo(i, pi) == vst3::kResultOk ? pi.id : 0);
            }
        }
        pending_.reserve(parameterIds_.size() + 16);
        taken_.reserve(parameterIds_.size() + 16);
        return SetUpBuses(error);
    }

    PluginInfo Info() const override {
        PluginInfo info;
        info.format = PluginFormat::kVst3;
        info.name = module_.className;
        info.vendor = !module_.classVendor.empty() ? module_.classVendor : module_.factoryVendor;
        info.inputChannels = inputBuses_.empty() ? 0 : inputBuses_[0].channels;
        info.outputChannels = outputBuses_.empty() ? 0 : outputBuses_[0].channels;
        info.parameterCount = static_cast<int32_t>(parameterIds_.size());
        info.latencySamples = static_cast<int32_t>(processor_->getLatencySamples());
        info.details = "VST 3: class " + HexId(module_.classId) + " \"" + module_.subCategories + "\", version " +
                       module_.version + ", " + module_.sdkVersion + ", " +
                       (separateController_ ? "separate controller"
                        : controller_       ? "single object"
                                            : "no controller") +
                       ", buses in " + std::to_string(inputBuses_.size()) + " out " +
                       std::to_string(outputBuses_.size()) + ", factory " +
                       (module_.hasFactory3   ? "3"
                        : module_.hasFactory2 ? "2"
                                              : "1");
        for (const std::string& asked : UnansweredInterfaceRequests()) info.details += "\n  asked for " + asked;
        return info;
    }

    bool Start(double sampleRate, int32_t maxBlock, double tempo, std::string& error) override {
        Stop();
        sampleRate_ = sampleRate;
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, maxBlock, sampleRate};
        if (processor_->setupProcessing(setup) != vst3::kResultOk) {
            error = module_.path + ": setupProcessing refused 32-bit processing at this rate";
            return false;
        }
        silence_.assign(static_cast<std::size_t>(maxBlock), 0.0f);
        for (Bus& bus : inputBuses_) bus.Allocate(maxBlock);
        for (Bus& bus : outputBuses_) bus.Allocate(maxBlock);
        if (!inputChanges_) inputChanges_ = Vst3Ptr<ParameterChangeList>::Adopt(new ParameterChangeList);
        if (!outputChanges_) outputChanges_ = Vst3Ptr<ParameterChangeList>::Adopt(new ParameterChangeList);
        if (!inputEvents_) inputEvents_ = Vst3Ptr<EventList>::Adopt(new EventList);
        if (!outputEvents_) outputEvents_ = Vst3Ptr<EventList>::Adopt(new EventList);
        if (component_->setActive(true) != vst3::kResultOk) {
            error = module_.path + ": setActive refused";
            return false;
        }
        active_ = true;
        processor_->setProcessing(true);  // kNotImplemented is a common and harmless answer
        processing_ = true;
        std::memset(&context_, 0, sizeof context_);
        context_.sampleRate = sampleRate;
        context_.tempo = tempo;
        context_.timeSigNumerator = 4;
        context_.timeSigDenominator = 4;
        return true;
    }

    bool SetParameter(int32_t index, double value, std::string& error) override {
        if (index < 0 || index >= static_cast<int32_t>(parameterIds_.size())) {
            error = "no parameter " + std::to_string(index) + " (the plug-in has " +
                    std::to_string(parameterIds_.size()) + ")";
            return false;
        }
        value = std::clamp(value, 0.0, 1.0);
        const vst3::ParamID id = parameterIds_[static_cast<std::size_t>(index)];
        controller_->setParamNormalized(id, value);
        // A host's editor or automation thread sets values while its audio
        // thread runs blocks: the queue is shared with Process.
        const std::lock_guard<std::mutex> hold(pendingLock_);
        pending_.push_back({id, value});
        return true;
    }

    double GetParameter(int32_t index) const override {
        if (index < 0 || index >= static_cast<int32_t>(parameterIds_.size())) return 0.0;
        return controller_->getParamNormalized(parameterIds_[static_cast<std::size_t>(index)]);
    }

    std::string ParameterName(int32_t index) const override {
        if (index < 0 || index >= static_cast<int32_t>(parameterIds_.size())) return {};
        vst3::ParameterInfo pi{};
        if (controller_->getParameterInfo(index, pi) != vst3::kResultOk) return {};
        return FromUtf16(pi.title, 128);
    }

    std::string ParameterDisplay(int32_t index) const override {
        if (index < 0 || index >= static_cast<int32_t>(parameterIds_.size())) return {};
        vst3::ParameterInfo pi{};
        if (controller_->getParameterInfo(index, pi) != vst3::kResultOk) return {};
        vst3::String128 text = {};
        const vst3::ParamID id = parameterIds_[static_cast<std::size_t>(index)];
        if (controller_->getParamStringByValue(id, controller_->getParamNormalized(id), text) != vst3::kResultOk)
            return {};
        const std::string units = FromUtf16(pi.units, 128);
        return FromUtf16(text, 128) + (units.empty() ? "" : " " + units);
    }

    void Process(const float* const* inputs, float* const* outputs, int32_t channels, int32_t frames) override {
        inputChanges_->Clear();
        outputChanges_->Clear();
        inputEvents_->Clear();
        outputEvents_->Clear();
        // The values set since the last block, in the order they were set;
        // while the setting thread holds the queue they wait for the next
        // block, as the audio thread never waits. Swapped, not copied: both
        // vectors keep their capacity, so the audio thread never allocates.
        taken_.clear();
        {
            std::unique_lock<std::mutex> hold(pendingLock_, std::try_to_lock);
            if (hold.owns_lock()) taken_.swap(pending_);
        }
        for (const Pending& p : taken_) {
            int32_t q = 0, at = 0;
            if (vst3::IParamValueQueue* queue = inputChanges_->addParameterData(p.id, q))
                queue->addPoint(0, p.value, at);
        }
        if (handler_) {
            // The controller's edits reach the processor as a host passes
            // them on, except where the host sets the parameter itself in
            // this block: its own value holds at the block's start. (After a
            // state load the plug-in sends every loaded value; passed on
            // after the host's automation point it would undo that point.)
            for (const ComponentHandler::Edit& e : handler_->TakeForProcessor()) {
                const bool hostSets =
                    std::any_of(taken_.begin(), taken_.end(), [&](const Pending& p) { return p.id == e.id; });
                int32_t q = 0, at = 0;
                if (vst3::IParamValueQueue* queue = hostSets ? nullptr : inputChanges_->addParameterData(e.id, q))
                    queue->addPoint(0, e.value, at);
            }
        }
        // Main input bus: copies of our channels (repeated for a wider bus), so a
        // plug-in that writes into its inputs cannot change what the next
        // instance is fed; other inputs silent.
        const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(frames);
        for (std::size_t b = 0; b < inputBuses_.size(); ++b) {
            Bus& bus = inputBuses_[b];
            for (int32_t c = 0; c < bus.channels; ++c) {
                bus.pointers[c] = bus.scratch[c].data();
                if (b == 0 && channels > 0)
                    std::memcpy(bus.pointers[c], inputs[c % channels], bytes);
                else
                    std::memset(bus.pointers[c], 0, bytes);
            }
            bus.buffers.channelBuffers32 = bus.pointers.data();
        }
        for (std::size_t b = 0; b < outputBuses_.size(); ++b) {
            Bus& bus = outputBuses_[b];
            for (int32_t c = 0; c < bus.channels; ++c)
                bus.pointers[c] = b == 0 && c < channels ? outputs[c] : bus.scratch[c].data();
            bus.buffers.channelBuffers32 = bus.pointers.data();
        }
        context_.state = vst3::kPlaying | vst3::kProjectTimeMusicValid | vst3::kTempoValid | vst3::kTimeSigValid |
                         vst3::kBarPositionValid;
        context_.projectTimeMusic =
            static_cast<double>(context_.projectTimeSamples) / sampleRate_ * (context_.tempo / 60.0);
        context_.barPositionMusic = static_cast<double>(static_cast<int64_t>(context_.projectTimeMusic / 4.0)) * 4.0;
        vst3::ProcessData data{};
        data.processMode = vst3::kRealtime;
        data.symbolicSampleSize = vst3::kSample32;
        data.numSamples = frames;
        data.numInputs = static_cast<int32_t>(inputBuses_.size());
        data.numOutputs = static_cast<int32_t>(outputBuses_.size());
        data.inputs = inputBusBuffers_.data();
        data.outputs = outputBusBuffers_.data();
        for (std::size_t b = 0; b < inputBuses_.size(); ++b) inputBusBuffers_[b] = inputBuses_[b].buffers;
        for (std::size_t b = 0; b < outputBuses_.size(); ++b) outputBusBuffers_[b] = outputBuses_[b].buffers;
        data.inputParameterChanges = inputChanges_.Get();
        data.outputParameterChanges = outputChanges_.Get();
        data.inputEvents = inputEvents_.Get();
        data.outputEvents = outputEvents_.Get();
        data.processContext = &context_;
        if (handler_) handler_->SetInsideProcess(true);
        processor_->process(data);
        if (handler_) handler_->SetInsideProcess(false);
        // A mono main output feeds both of our channels; no output bus gives silence.
        const int32_t produced = outputBuses_.empty() ? 0 : outputBuses_[0].channels;
        for (int32_t c = produced; c < channels; ++c) {
            const float* from = produced > 0 ? outputs[0] : silence_.data();
            std::memcpy(outputs[c], from, sizeof(float) * static_cast<std::size_t>(frames));
        }
        context_.projectTimeSamples += frames;
    }

    void Stop() override {
        if (processing_) processor_->setProcessing(false);
        processing_ = false;
        if (active_) component_->setActive(false);
        active_ = false;
    }

    bool SaveState(std::vector<uint8_t>& state, std::string& error) override {
        auto componentState = Vst3Ptr<MemoryStream>::Adopt(new MemoryStream());
        if (component_->getState(componentState.Get()) != vst3::kResultOk) {
            error = module_.path + ": the component gave no state";
            return false;
        }
        auto controllerState = Vst3Ptr<MemoryStream>::Adopt(new MemoryStream());
        if (controller_) controller_->getState(controllerState.Get());  // may have none of its own
        // Our container: "V3S1", then each part as a 32-bit little-endian size and its bytes.
        state = {'V', '3', 'S', '1'};
        for (const MemoryStream* part : {componentState.Get(), controllerState.Get()}) {
            const uint32_t n = static_cast<uint32_t>(part->Bytes().size());
            for (int k = 0; k < 4; ++k) state.push_back(static_cast<uint8_t>(n >> (8 * k)));
            state.insert(state.end(), part->Bytes().begin(), part->Bytes().end());
        }
        return true;
    }

    int32_t LatencyNotices() const override { return handler_ ? handler_->LatencyNotices() : 0; }
    int32_t LatencyNoticesInProcess() const override { return handler_ ? handler_->LatencyNoticesInProcess() : 0; }
    int32_t ValueChangeNotices() const override { return handler_ ? handler_->ValueChangeNotices() : 0; }

    bool LoadState(const std::vector<uint8_t>& state, std::string& error) override {
        std::vector<uint8_t> parts[2];
        std::size_t at = 4;
        if (state.size() < 4 || std::memcmp(state.data(), "V3S1", 4) != 0) {
            error = "the state is not one this host saved";
            return false;
        }
        for (std::vector<uint8_t>& part : parts) {
            if (state.size() - at < 4) {
                error = "the state is cut short";
                return false;
            }
            uint32_t n = 0;
            for (int k = 0; k < 4; ++k) n |= static_cast<uint32_t>(state[at + k]) << (8 * k);
            at += 4;
            if (state.size() - at < n) {
                error = "the state is cut short";
                return false;
            }
            part.assign(state.begin() + static_cast<std::ptrdiff_t>(at),
                        state.begin() + static_cast<std::ptrdiff_t>(at + n));
            at += n;
        }
        auto componentState = Vst3Ptr<MemoryStream>::Adopt(new MemoryStream(parts[0]));
        if (component_->setState(componentState.Get()) != vst3::kResultOk) {
            error = module_.path + ": the component refused its state";
            return false;
        }
        if (controller_) {
            if (separateController_) {
                auto again = Vst3Ptr<MemoryStream>::Adopt(new MemoryStream(parts[0]));
                controller_->setComponentState(again.Get());
            }
            if (!parts[1].empty()) {
                auto controllerState = Vst3Ptr<MemoryStream>::Adopt(new MemoryStream(parts[1]));
                controller_->setState(controllerState.Get());
            }
        }
        return true;
    }

    bool HasEditor() const override { return static_cast<bool>(controller_); }

    bool OpenEditor(unsigned long window, HostRunLoop& loop, int32_t& width, int32_t& height,
                    std::string& error) override {
        CloseEditor();
        if (!controller_) {
            error = module_.path + ": no edit controller, so no editor";
            return false;
        }
        view_ = Vst3Ptr<vst3::IPlugView>::Adopt(controller_->createView(vst3::kEditorViewType));
        if (!view_) {
            error = module_.path + ": createView(\"editor\") gave no view";
            return false;
        }
        if (view_->isPlatformTypeSupported(HostWindow::PlatformType()) != vst3::kResultTrue) {
            error = module_.path + ": the view does not embed into " + HostWindow::PlatformType() + " windows";
            view_.Reset();
            return false;
        }
        frame_ = Vst3Ptr<PlugFrame>::Adopt(new PlugFrame(loop));
        view_->setFrame(frame_.Get());
        if (view_->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window)), HostWindow::PlatformType()) !=
            vst3::kResultOk) {
            error = module_.path + ": the view refused to attach";
            view_->setFrame(nullptr);
            view_.Reset();
            frame_.Reset();
            return false;
        }
        vst3::ViewRect rect{};
        view_->getSize(&rect);
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
        return true;
    }

    void CloseEditor() override {
        if (!view_) return;
        view_->removed();
        view_->setFrame(nullptr);
        view_.Reset();
        frame_.Reset();
    }

    bool ResizeEditor(int32_t& width, int32_t& height) override {
        if (!view_ || view_->canResize() != vst3::kResultTrue) return false;
        vst3::ViewRect rect{0, 0, width, height};
        view_->checkSizeConstraint(&rect);
        view_->onSize(&rect);
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
        return true;
    }

    bool ForceEditorSize(int32_t width, int32_t height) override {
        if (!view_ || view_->canResize() != vst3::kResultTrue) return false;
        vst3::ViewRect rect{0, 0, width, height};
        view_->onSize(&rect);
        return true;
    }

    bool SetEditorContentScale(float factor) override {
        if (!view_) return false;
        auto scale = vst3::QueryInterface<vst3::IPlugViewContentScaleSupport>(view_.Get());
        return scale && scale->setContentScaleFactor(factor) == vst3::kResultOk;
    }

    bool FindParameterAt(int32_t x, int32_t y, int32_t& index) override {
        if (!view_) return false;
        auto finder = vst3::QueryInterface<vst3::IParameterFinder>(view_.Get());
        vst3::ParamID id = 0;
        if (!finder || finder->findParameter(x, y, id) != vst3::kResultOk) return false;
        const auto it = std::find(parameterIds_.begin(), parameterIds_.end(), id);
        if (it == parameterIds_.end()) return false;
        index = static_cast<int32_t>(it - parameterIds_.begin());
        return true;
    }

    bool TakeEditorResizeRequest(int32_t& width, int32_t& height) override {
        return frame_ && frame_->TakeRequest(width, height);
    }

    std::vector<HostEdit> TakeHostEdits() override {
        std::vector<HostEdit> edits;
        if (!handler_) return edits;
        for (const ComponentHandler::Edit& e : handler_->TakeEdits()) {
            const auto it = std::find(parameterIds_.begin(), parameterIds_.end(), e.id);
            edits.push_back({it != parameterIds_.end() ? static_cast<int32_t>(it - parameterIds_.begin()) : -1, e.value,
                             e.bracketed});
        }
        return edits;
    }

private:
    struct Bus {
        int32_t channels = 0;
        vst3::AudioBusBuffers buffers{};
        std::vector<float*> pointers;
        std::vector<std::vector<float>> scratch;

        void Allocate(int32_t maxBlock) {
            pointers.assign(static_cast<std::size_t>(channels), nullptr);
            scratch.assign(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(maxBlock)));
            buffers = {};
            buffers.numChannels = channels;
        }
    };

    struct Pending {
        vst3::ParamID id;
        double value;
    };

    // Stereo on the main buses when the plug-in takes it; otherwise what it has.
    bool SetUpBuses(std::string& error) {
        const int32_t ins = component_->getBusCount(vst3::kAudio, vst3::kInput);
        const int32_t outs = component_->getBusCount(vst3::kAudio, vst3::kOutput);
        if (ins < 0 || outs <= 0 || ins > 16 || outs > 16) {
            error = module_.path + ": the component has no usable audio output bus";
            return false;
        }
        std::vector<vst3::SpeakerArrangement> inArr(static_cast<std::size_t>(ins)),
            outArr(static_cast<std::size_t>(outs));
        for (int32_t b = 0; b < ins; ++b) processor_->getBusArrangement(vst3::kInput, b, inArr[b]);
        for (int32_t b = 0; b < outs; ++b) processor_->getBusArrangement(vst3::kOutput, b, outArr[b]);
        std::vector<vst3::SpeakerArrangement> wantIn = inArr, wantOut = outArr;
        if (ins > 0) wantIn[0] = vst3::kSpeakerArrStereo;
        wantOut[0] = vst3::kSpeakerArrStereo;
        if (processor_->setBusArrangements(wantIn.data(), ins, wantOut.data(), outs) == vst3::kResultOk) {
            // Read back what the plug-in settled on.
            for (int32_t b = 0; b < ins; ++b) processor_->getBusArrangement(vst3::kInput, b, inArr[b]);
            for (int32_t b = 0; b < outs; ++b) processor_->getBusArrangement(vst3::kOutput, b, outArr[b]);
        }
        inputBuses_.resize(static_cast<std::size_t>(ins));
        outputBuses_.resize(static_cast<std::size_t>(outs));
        for (int32_t b = 0; b < ins; ++b) {
            inputBuses_[b].channels = vst3::ChannelCount(inArr[b]);
            component_->activateBus(vst3::kAudio, vst3::kInput, b, b == 0);
        }
        for (int32_t b = 0; b < outs; ++b) {
            outputBuses_[b].channels = vst3::ChannelCount(outArr[b]);
            component_->activateBus(vst3::kAudio, vst3::kOutput, b, b == 0);
        }
        const int32_t eventIns = component_->getBusCount(vst3::kEvent, vst3::kInput);
        for (int32_t b = 0; b < eventIns; ++b) component_->activateBus(vst3::kEvent, vst3::kInput, b, true);
        inputBusBuffers_.resize(inputBuses_.size());
        outputBusBuffers_.resize(outputBuses_.size());
        return true;
    }

    Vst3Module& module_;
    Vst3Ptr<vst3::IComponent> component_;
    Vst3Ptr<vst3::IAudioProcessor> processor_;
    Vst3Ptr<vst3::IEditController> controller_;
    Vst3Ptr<vst3::IConnectionPoint> componentPoint_;
    Vst3Ptr<vst3::IConnectionPoint> controllerPoint_;
    Vst3Ptr<ComponentHandler> handler_;
    Vst3Ptr<vst3::IPlugView> view_;
    Vst3Ptr<PlugFrame> frame_;
    Vst3Ptr<ParameterChangeList> inputChanges_, outputChanges_;
    Vst3Ptr<EventList> inputEvents_, outputEvents_;
    bool separateController_ = false;
    bool componentInitialized_ = false;
    bool controllerInitialized_ = false;
    bool active_ = false;
    bool processing_ = false;
    double sampleRate_ = 48000.0;
    std::vector<vst3::ParamID> parameterIds_;
    std::mutex pendingLock_;
    std::vector<Pending> pending_;  // under pendingLock_
    std::vector<Pending> taken_;    // the audio thread's
    std::vector<Bus> inputBuses_, outputBuses_;
    std::vector<vst3::AudioBusBuffers> inputBusBuffers_, outputBusBuffers_;
    std::vector<float> silence_;
    vst3::ProcessContext context_{};
};

std::unique_ptr<PluginInstance> Vst3Module::CreateInstance(std::string& error) {
    auto instance = std::make_unique<Vst3Instance>(*this);
    if (!instance->Create(error)) return nullptr;
    return instance;
}

}  // namespace

std::unique_ptr<PluginModule> OpenVst3Module(const std::string& binaryPath, std::string& error) {
    auto module = std::make_unique<Vst3Module>();
    if (!module->Open(binaryPath, error)) return nullptr;
    return module;
}

}  // namespace render
