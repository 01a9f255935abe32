#pragma once
// The product's two libraries opened as hosts open them and driven through
// their exported entries only: one instance per entry, set up at 48 kHz for
// blocks of up to 4096 frames, whose Block plays every host parameter's
// automation for a block (each parameter moving, within a span or as a switch
// pulsed in one block of a period where a test says so) and runs it. Block
// allocates nothing of its own, so tests can count what the plug-in does in it.
#include "SharedLibrary.h"
#include "Vst3HostObjects.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Events.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3Factory.h"
#include "platform/vst3/Vst3MidiMapping.h"
#include "platform/vst3/Vst3ProcessContext.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#if defined(VEXHOLT_PRODUCT_VST2) && defined(VEXHOLT_PRODUCT_VST3)

namespace productentries {

constexpr double kRate = 48000.0;
constexpr int32_t kMaxBlock = 4096;
constexpr int32_t kChannels = 2;

// A value that moves with the block and differs between parameters.
inline double Moving(int32_t block, int32_t parameter) { return 0.5 + 0.45 * std::sin(0.37 * block + 1.3 * parameter); }

// One instance of a product library. Block runs on the processing thread
// and allocates nothing of its own; the rest runs on a control thread.
class Entry {
public:
    virtual ~Entry() = default;
    virtual int32_t ParameterCount() const = 0;
    virtual void Block(int32_t frames, int32_t index) = 0;
    virtual void SetValue(int32_t index, double value) = 0;
    // The value the host reads back (VST 2 only; -1 elsewhere).
    virtual double GetValue(int32_t) { return -1.0; }
    virtual std::string Text(int32_t index) = 0;
    virtual std::string Name(int32_t index) = 0;
    virtual std::vector<uint8_t> Save() = 0;
    virtual bool Load(const std::vector<uint8_t>& state) = 0;

    // The span a parameter's automation moves in (by default the whole range
    // but its ends), and whether the global bypass keeps off.
    void Span(int32_t index, double low, double high) { SpanAt(index) = {low, high, true}; }
    void KeepBypassOff() { bypassOff_ = true; }
    // Whether Block plays the parameters' automation (VST 2: off runs the
    // block with the values as they are).
    void Automate(bool on) { automate_ = on; }
    // A switch that is on (1) only in the blocks whose index is phase modulo
    // period and off (0) in the others; the global bypass (VST 3 has one)
    // the same way.
    void Pulse(int32_t index, int32_t period, int32_t phase) { SpanAt(index) = {0.0, 1.0, true, period, phase}; }
    void PulseBypass(int32_t period, int32_t phase) {
        bypassPeriod_ = period;
        bypassPhase_ = phase;
    }

    bool OutputFinite(int32_t frames) const {
        for (const std::vector<float>& channel : out_)
            for (int32_t i = 0; i < frames; ++i)
                if (!std::isfinite(channel[static_cast<std::size_t>(i)])) return false;
        return true;
    }

protected:
    double Value(int32_t block, int32_t index) const {
        const double moving = Moving(block, index);
        if (static_cast<std::size_t>(index) >= spans_.size() || !spans_[static_cast<std::size_t>(index)].set)
            return moving;
        const SpanOf& s = spans_[static_cast<std::size_t>(index)];
        if (s.period > 0) return block % s.period == s.phase ? 1.0 : 0.0;
        return s.low + (s.high - s.low) * (moving - 0.05) / 0.9;
    }

    bool BypassOn(int32_t block) const {
        if (bypassPeriod_ > 0) return block % bypassPeriod_ == bypassPhase_;
        return !bypassOff_ && (block / 16) % 4 == 3;
    }

    struct SpanOf {
        double low = 0.0, high = 1.0;
        bool set = false;
        int32_t period = 0, phase = 0;  // a pulsed switch when period > 0
    };
    SpanOf& SpanAt(int32_t index) {
        if (spans_.size() <= static_cast<std::size_t>(index)) spans_.resize(static_cast<std::size_t>(index) + 1);
        return spans_[static_cast<std::size_t>(index)];
    }
    std::vector<SpanOf> spans_;
    bool bypassOff_ = false;
    bool automate_ = true;
    int32_t bypassPeriod_ = 0, bypassPhase_ = 0;

    Entry() {
        for (int32_t c = 0; c < kChannels; ++c) {
            in_[c].assign(kMaxBlock, 0.0f);
            out_[c].assign(kMaxBlock, 0.0f);
            for (int32_t i = 0; i < kMaxBlock; ++i)
                in_[c][static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::sin(0.031 * i + c));
            inPointers_[c] = in_[c].data();
            outPointers_[c] = out_[c].data();
        }
    }

    std::vector<float> in_[kChannels];
    std::vector<float> out_[kChannels];
    float* inPointers_[kChannels] = {};
    float* outPointers_[kChannels] = {};
};

inline intptr_t Vst2Host(vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == vst2::kAudioMasterVersion ? 2400 : 0;
}

class Vst2Entry final : public Entry {
public:
    explicit Vst2Entry(render::SharedLibrary& library) {
        auto main = reinterpret_cast<vst2::VstPluginMainProc>(library.Symbol("VSTPluginMain"));
        effect_ = main != nullptr ? main(&Vst2Host) : nullptr;
        if (effect_ == nullptr) return;
        Dispatch(vst2::kEffOpen, 0, 0, nullptr, 0.0f);
        Dispatch(vst2::kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        Dispatch(vst2::kEffSetBlockSize, 0, kMaxBlock, nullptr, 0.0f);
        Dispatch(vst2::kEffMainsChanged, 0, 1, nullptr, 0.0f);
        Dispatch(vst2::kEffStartProcess, 0, 0, nullptr, 0.0f);
        controller_.type = vst2::kVstMidiType;
        controller_.byteSize = static_cast<int32_t>(sizeof controller_);
        events_.numEvents = 1;
        events_.events[0] = reinterpret_cast<vst2::VstEvent*>(&controller_);
    }
    ~Vst2Entry() override {
        if (effect_ == nullptr) return;
        Dispatch(vst2::kEffStopProcess, 0, 0, nullptr, 0.0f);
        Dispatch(vst2::kEffMainsChanged, 0, 0, nullptr, 0.0f);
        Dispatch(vst2::kEffClose, 0, 0, nullptr, 0.0f);
    }
    bool Ready() const { return effect_ != nullptr; }

    int32_t ParameterCount() const override { return effect_->numParams; }
    void Block(int32_t frames, int32_t index) override {
        // Hosts play their automation from the processing thread.
        for (int32_t p = 0; automate_ && p < effect_->numParams; ++p)
            effect_->setParameter(effect_, p, static_cast<float>(Value(index, p)));
        controller_.deltaFrames = 0;
        controller_.midiData[0] = static_cast<char>(0xB0);
        controller_.midiData[1] = 1;
        controller_.midiData[2] = static_cast<char>(index & 0x7F);
        Dispatch(vst2::kEffProcessEvents, 0, 0, &events_, 0.0f);
        effect_->processReplacing(effect_, inPointers_, outPointers_, frames);
    }
    void SetValue(int32_t index, double value) override {
        effect_->setParameter(effect_, index, static_cast<float>(value));
    }
    double GetValue(int32_t index) override { return effect_->getParameter(effect_, index); }
    std::string Text(int32_t index) override {
        char text[256] = {};
        Dispatch(vst2::kEffGetParamDisplay, index, 0, text, 0.0f);
        return text;
    }
    std::string Name(int32_t index) override {
        char text[256] = {};
        Dispatch(vst2::kEffGetParamName, index, 0, text, 0.0f);
        return text;
    }
    std::vector<uint8_t> Save() override {
        void* data = nullptr;
        const auto size = Dispatch(vst2::kEffGetChunk, 0, 0, &data, 0.0f);
        if (data == nullptr || size <= 0) return {};
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }
    bool Load(const std::vector<uint8_t>& state) override {
        std::vector<uint8_t> copy = state;
        return Dispatch(vst2::kEffSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data(), 0.0f) == 1;
    }

private:
    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }

    vst2::AEffect* effect_ = nullptr;
    vst2::VstMidiEvent controller_{};
    vst2::VstEvents events_{};
};

class Vst3Entry final : public Entry {
public:
    explicit Vst3Entry(render::SharedLibrary& library) {
        auto getFactory = reinterpret_cast<vst3::GetFactoryProc>(library.Symbol("GetPluginFactory"));
        if (getFactory == nullptr) return;
        auto factory = vst3::Vst3Ptr<vst3::IPluginFactory>::Adopt(getFactory());
        if (!factory) return;
        for (int32_t i = 0; i < factory->countClasses(); ++i) {
            vst3::PClassInfo info{};
            if (factory->getClassInfo(i, &info) != vst3::kResultOk ||
                std::strcmp(info.category, vst3::kVstAudioEffectClass) != 0)
                continue;
            void* made = nullptr;
            if (factory->createInstance(info.cid, vst3::IComponent::iid.data(), &made) == vst3::kResultOk)
                component_ = vst3::Vst3Ptr<vst3::IComponent>::Adopt(static_cast<vst3::IComponent*>(made));
            break;
        }
        if (!component_) return;
        host_ = vst3::Vst3Ptr<render::HostApplication>::Adopt(new render::HostApplication());
        component_->initialize(host_.Get());
        processor_ = vst3::QueryInterface<vst3::IAudioProcessor>(component_.Get());
        controller_ = vst3::QueryInterface<vst3::IEditController>(component_.Get());
        auto mapping = vst3::QueryInterface<vst3::IMidiMapping>(component_.Get());
        if (!processor_ || !controller_ || !mapping) return;
        for (int32_t i = 0; i < controller_->getParameterCount(); ++i) {
            vst3::ParameterInfo info{};
            if (controller_->getParameterInfo(i, info) != vst3::kResultOk) continue;
            if ((info.flags & vst3::kIsBypass) != 0) {
                bypass_ = info.id;
            } else if ((info.flags & vst3::kCanAutomate) != 0) {
                ids_.push_back(info.id);
                std::string name;
                for (int c = 0; c < 128 && info.title[c] != 0; ++c) name.push_back(static_cast<char>(info.title[c]));
                names_.push_back(name);
            }
        }
        if (mapping->getMidiControllerAssignment(0, 0, 1, modWheel_) != vst3::kResultOk) return;
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kMaxBlock, kRate};
        processor_->setupProcessing(setup);
        component_->setActive(true);
        processor_->setProcessing(true);
        changes_ = vst3::Vst3Ptr<render::ParameterChangeList>::Adopt(new render::ParameterChangeList());
        events_ = vst3::Vst3Ptr<render::EventList>::Adopt(new render::EventList());
        outputEvents_ = vst3::Vst3Ptr<render::EventList>::Adopt(new render::EventList());
        ready_ = true;
    }
    ~Vst3Entry() override {
        if (ready_) {
            processor_->setProcessing(false);
            component_->setActive(false);
        }
        processor_.Reset();
        controller_.Reset();
        if (component_) component_->terminate();
        component_.Reset();
    }
    bool Ready() const { return ready_; }

    int32_t ParameterCount() const override { return static_cast<int32_t>(ids_.size()); }
    void Block(int32_t frames, int32_t index) override {
        changes_->Clear();
        events_->Clear();
        outputEvents_->Clear();
        const auto points = [&](vst3::ParamID id, double first, double last) {
            int32_t q = 0, at = 0;
            if (vst3::IParamValueQueue* queue = changes_->addParameterData(id, q)) {
                queue->addPoint(0, first, at);
                if (frames > 1) queue->addPoint(frames - 1, last, at);
            }
        };
        for (std::size_t p = 0; p < ids_.size(); ++p)
            points(ids_[p], Value(index, static_cast<int32_t>(p)), Value(index + 1, static_cast<int32_t>(p)));
        // Bypass on now and then (a stretch of blocks, or the blocks a test
        // pulses), through its fades.
        const double bypass = BypassOn(index) ? 1.0 : 0.0;
        points(bypass_, bypass, bypass);
        points(modWheel_, (index & 0x7F) / 127.0, ((index + 1) & 0x7F) / 127.0);
        vst3::AudioBusBuffers in{};
        in.numChannels = kChannels;
        in.channelBuffers32 = inPointers_;
        vst3::AudioBusBuffers out{};
        out.numChannels = kChannels;
        out.channelBuffers32 = outPointers_;
        context_.state = vst3::kPlaying | vst3::kTempoValid;
        context_.sampleRate = kRate;
        context_.tempo = 120.0;
        vst3::ProcessData data{};
        data.processMode = vst3::kRealtime;
        data.symbolicSampleSize = vst3::kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = changes_.Get();
        data.inputEvents = events_.Get();
        data.outputEvents = outputEvents_.Get();
        data.processContext = &context_;
        processor_->process(data);
        context_.projectTimeSamples += frames;
    }
    void SetValue(int32_t index, double value) override {
        controller_->setParamNormalized(ids_[static_cast<std::size_t>(index)], value);
    }
    std::string Text(int32_t index) override {
        const vst3::ParamID id = ids_[static_cast<std::size_t>(index)];
        vst3::String128 text = {};
        controller_->getParamStringByValue(id, controller_->getParamNormalized(id), text);
        std::string s;
        for (int i = 0; i < 128 && text[i] != 0; ++i) s.push_back(static_cast<char>(text[i]));
        return s;
    }
    std::string Name(int32_t index) override { return names_[static_cast<std::size_t>(index)]; }
    std::vector<uint8_t> Save() override {
        auto stream = vst3::Vst3Ptr<render::MemoryStream>::Adopt(new render::MemoryStream());
        if (component_->getState(stream.Get()) != vst3::kResultOk) return {};
        return stream->Bytes();
    }
    bool Load(const std::vector<uint8_t>& state) override {
        auto stream = vst3::Vst3Ptr<render::MemoryStream>::Adopt(new render::MemoryStream(state));
        return component_->setState(stream.Get()) == vst3::kResultOk;
    }

private:
    vst3::Vst3Ptr<render::HostApplication> host_;
    vst3::Vst3Ptr<vst3::IComponent> component_;
    vst3::Vst3Ptr<vst3::IAudioProcessor> processor_;
    vst3::Vst3Ptr<vst3::IEditController> controller_;
    vst3::Vst3Ptr<render::ParameterChangeList> changes_;
    vst3::Vst3Ptr<render::EventList> events_;
    vst3::Vst3Ptr<render::EventList> outputEvents_;
    vst3::ProcessContext context_{};
    std::vector<vst3::ParamID> ids_;
    std::vector<std::string> names_;
    vst3::ParamID bypass_ = 0;
    vst3::ParamID modWheel_ = 0;
    bool ready_ = false;
};

// A product library opened as a host opens it; the VST 3 module entered.
class ProductLibrary {
public:
    explicit ProductLibrary(bool vst3) : vst3_(vst3) {
        const std::string path = vst3 ? std::string(VEXHOLT_PRODUCT_VST3) + "/Contents/x86_64-linux/Vexholt.so"
                                      : std::string(VEXHOLT_PRODUCT_VST2);
        if (!library_.Open(path, error_)) return;
        if (vst3) {
            auto entry = reinterpret_cast<vst3::ModuleEntryProc>(library_.Symbol("ModuleEntry"));
            if (entry == nullptr || !entry(library_.Handle())) {
                error_ = "ModuleEntry refused";
                return;
            }
        }
        open_ = true;
    }
    ~ProductLibrary() {
        if (!open_ || !vst3_) return;
        if (auto exit = reinterpret_cast<vst3::ModuleExitProc>(library_.Symbol("ModuleExit"))) exit();
    }
    bool Open() const { return open_; }
    const std::string& Error() const { return error_; }
    // An exported symbol of the library.
    void* Symbol(const char* name) const { return library_.Symbol(name); }

    std::unique_ptr<Entry> MakeEntry() {
        if (vst3_) {
            auto entry = std::make_unique<Vst3Entry>(library_);
            return entry->Ready() ? std::move(entry) : nullptr;
        }
        auto entry = std::make_unique<Vst2Entry>(library_);
        return entry->Ready() ? std::move(entry) : nullptr;
    }

private:
    bool vst3_;
    render::SharedLibrary library_;
    std::string error_;
    bool open_ = false;
};
}  // namespace productentries

#endif
