#include "Vst2Host.h"

#include "platform/vst2/Vst2Editor.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Events.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "platform/vst2/Vst2Speakers.h"
#include "platform/vst2/Vst2TimeInfo.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace render {
namespace {

class Vst2Instance;

// Which host instance an effect belongs to. The callback only gets the effect
// record (or nullptr while the entry builds it), so instances register here;
// lookups are lock-free because the plug-in calls back from its audio thread.
constexpr int kMaxInstances = 64;
std::array<std::atomic<vst2::AEffect*>, kMaxInstances> gEffects{};
std::array<std::atomic<Vst2Instance*>, kMaxInstances> gInstances{};
thread_local Vst2Instance* tConstructing = nullptr;

intptr_t HostCallback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

void CopyText(char* dst, std::size_t size, const char* text) {
    std::strncpy(dst, text, size - 1);
    dst[size - 1] = 0;
}

class Vst2Module final : public PluginModule {
public:
    SharedLibrary library;
    vst2::VstPluginMainProc entry = nullptr;
    std::string path;

    PluginFormat Format() const override { return PluginFormat::kVst2; }
    std::unique_ptr<PluginInstance> CreateInstance(std::string& error) override;
};

class Vst2Instance final : public PluginInstance {
public:
    explicit Vst2Instance(const Vst2Module& module) : module_(module) {}

    ~Vst2Instance() override {
        CloseEditor();
        if (effect_ != nullptr) {
            if (running_) Stop();
            Dispatch(vst2::kEffClose);  // the effect deletes itself
        }
        Unregister();
        if (std::getenv("VEXHOLT_RENDER_TRACE") != nullptr) {
            // Which host opcodes the plug-in used, for checking what real plug-ins rely on.
            std::fprintf(stderr, "vexholt-render: host callback opcodes used:");
            for (int op = 0; op < kTracedOpcodes; ++op)
                if (calls_[op] > 0) std::fprintf(stderr, " %d (x%d)", op, calls_[op].load());
            std::fprintf(stderr, "; time info asked with mask 0x%X\n", static_cast<unsigned>(timeMask_.load()));
        }
    }

    bool Create(std::string& error) {
        tConstructing = this;
        effect_ = module_.entry(&HostCallback);
        tConstructing = nullptr;
        if (effect_ == nullptr) {
            error = module_.path + ": the plug-in's entry returned no effect";
            return false;
        }
        if (effect_->magic != vst2::kEffectMagic) {
            error = module_.path + ": the entry's record has not the VST 2 magic";
            effect_ = nullptr;  // not ours to close: it is no effect record
            return false;
        }
        if (!Register()) {
            error = "too many VST 2 instances at once";
            Dispatch(vst2::kEffClose);
            effect_ = nullptr;
            return false;
        }
        Dispatch(vst2::kEffOpen);
        if ((effect_->flags & vst2::kEffFlagsCanReplacing) == 0 || effect_->processReplacing == nullptr) {
            error = module_.path + ": the effect cannot process replacing";
            return false;
        }
        return true;
    }

    PluginInfo Info() const override {
        PluginInfo info;
        info.format = PluginFormat::kVst2;
        char text[256] = {};
        Dispatch(vst2::kEffGetEffectName, 0, 0, text);
        info.name = text;
        if (info.name.empty()) {
            std::memset(text, 0, sizeof text);
            Dispatch(vst2::kEffGetProductString, 0, 0, text);
            info.name = text;
        }
        std::memset(text, 0, sizeof text);
        Dispatch(vst2::kEffGetVendorString, 0, 0, text);
        info.vendor = text;
        info.inputChannels = effect_->numInputs;
        info.outputChannels = effect_->numOutputs;
        info.parameterCount = effect_->numParams;
        info.latencySamples = effect_->initialDelay;
        const int32_t id = effect_->uniqueID;
        char idText[160];
        std::snprintf(idText, sizeof idText, "VST 2: id 0x%08X, flags 0x%X, version %d, VST version %d",
                      static_cast<unsigned>(id), static_cast<unsigned>(effect_->flags), effect_->version,
                      static_cast<int>(Dispatch(vst2::kEffGetVstVersion)));
        info.details = idText;
        return info;
    }

    bool Start(double sampleRate, int32_t maxBlock, double tempo, std::string& error) override {
        if (maxBlock <= 0 || sampleRate <= 0) {
            error = "bad sample rate or block size";
            return false;
        }
        sampleRate_ = sampleRate;
        maxBlock_ = maxBlock;
        ins_.assign(static_cast<std::size_t>(std::max(effect_->numInputs, 0)), nullptr);
        outs_.assign(static_cast<std::size_t>(std::max(effect_->numOutputs, 0)), nullptr);
        silence_.assign(static_cast<std::size_t>(maxBlock), 0.0f);
        spare_.assign(outs_.size(), std::vector<float>(static_cast<std::size_t>(maxBlock), 0.0f));
        inScratch_.assign(ins_.size(), std::vector<float>(static_cast<std::size_t>(maxBlock), 0.0f));
        std::memset(&time_, 0, sizeof time_);
        time_.sampleRate = sampleRate;
        time_.tempo = tempo;
        time_.timeSigNumerator = 4;
        time_.timeSigDenominator = 4;
        Dispatch(vst2::kEffSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
        Dispatch(vst2::kEffSetBlockSize, 0, maxBlock);
        Dispatch(vst2::kEffSetProcessPrecision, 0, vst2::kVstProcessPrecision32);
        Dispatch(vst2::kEffMainsChanged, 0, 1);
        Dispatch(vst2::kEffStartProcess);
        running_ = true;
        return true;
    }

    bool SetParameter(int32_t index, double value, std::string& error) override {
        if (index < 0 || index >= effect_->numParams || effect_->setParameter == nullptr) {
            error = "no parameter " + std::to_string(index) + " (the plug-in has " +
                    std::to_string(effect_->numParams) + ")";
            return false;
        }
        effect_->setParameter(effect_, index, static_cast<float>(std::clamp(value, 0.0, 1.0)));
        return true;
    }

    double GetParameter(int32_t index) const override {
        if (index < 0 || index >= effect_->numParams || effect_->getParameter == nullptr) return 0.0;
        return effect_->getParameter(effect_, index);
    }

    std::string ParameterName(int32_t index) const override { return Text(vst2::kEffGetParamName, index); }
    std::string ParameterDisplay(int32_t index) const override {
        std::string value = Text(vst2::kEffGetParamDisplay, index);
        const std::string label = Text(vst2::kEffGetParamLabel, index);
        return label.empty() ? value : value + " " + label;
    }

    void Process(const float* const* inputs, float* const* outputs, int32_t channels, int32_t frames) override {
        // The plug-in gets copies of our input: one that writes into its inputs
        // cannot change what the next instance is fed.
        const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(frames);
        for (std::size_t c = 0; c < ins_.size(); ++c) {
            ins_[c] = inScratch_[c].data();
            if (channels > 0)
                std::memcpy(ins_[c], inputs[c % static_cast<std::size_t>(channels)], bytes);
            else
                std::memset(ins_[c], 0, bytes);
        }
        for (std::size_t c = 0; c < outs_.size(); ++c)
            outs_[c] = static_cast<int32_t>(c) < channels ? outputs[c] : spare_[c].data();
        time_.flags = vst2::kVstTransportPlaying | vst2::kVstPpqPosValid | vst2::kVstTempoValid | vst2::kVstBarsValid |
                      vst2::kVstTimeSigValid;
        time_.ppqPos = time_.samplePos / sampleRate_ * (time_.tempo / 60.0);
        time_.barStartPos = std::floor(time_.ppqPos / 4.0) * 4.0;
        effect_->processReplacing(effect_, ins_.data(), outs_.data(), frames);
        // A mono plug-in feeds both of our channels.
        for (int32_t c = static_cast<int32_t>(outs_.size()); c < channels; ++c)
            std::memcpy(outputs[c], outs_.empty() ? silence_.data() : outs_[0], sizeof(float) * frames);
        time_.samplePos += frames;
    }

    void Stop() override {
        if (!running_) return;
        Dispatch(vst2::kEffStopProcess);
        Dispatch(vst2::kEffMainsChanged, 0, 0);
        running_ = false;
    }

    bool SaveState(std::vector<uint8_t>& state, std::string& error) override {
        state.clear();
        if ((effect_->flags & vst2::kEffFlagsProgramChunks) != 0) {
            void* data = nullptr;
            const intptr_t size = Dispatch(vst2::kEffGetChunk, 0, 0, &data);
            if (size < 0 || (size > 0 && data == nullptr)) {
                error = "the plug-in's chunk is invalid";
                return false;
            }
            state.push_back('C');
            const auto* bytes = static_cast<const uint8_t*>(data);
            state.insert(state.end(), bytes, bytes + size);
            return true;
        }
        // No chunks: the state is the list of parameter values.
        state.push_back('P');
        for (int32_t i = 0; i < effect_->numParams; ++i) {
            const float v = effect_->getParameter(effect_, i);
            uint8_t b[4];
            std::memcpy(b, &v, 4);
            state.insert(state.end(), b, b + 4);
        }
        return true;
    }

    bool LoadState(const std::vector<uint8_t>& state, std::string& error) override {
        if (state.empty()) {
            error = "empty state";
            return false;
        }
        if (state[0] == 'C') {
            std::vector<uint8_t> chunk(state.begin() + 1, state.end());
            Dispatch(vst2::kEffSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data());
            return true;
        }
        if (state[0] == 'P' && (state.size() - 1) == static_cast<std::size_t>(effect_->numParams) * 4) {
            for (int32_t i = 0; i < effect_->numParams; ++i) {
                float v;
                std::memcpy(&v, state.data() + 1 + 4 * i, 4);
                effect_->setParameter(effect_, i, v);
            }
            return true;
        }
        error = "the state does not fit this plug-in";
        return false;
    }

    int32_t ValueChangeNotices() const override {
        return calls_[static_cast<std::size_t>(vst2::kAudioMasterUpdateDisplay)].load(std::memory_order_relaxed);
    }
    int32_t LatencyNotices() const override {
        return calls_[static_cast<std::size_t>(vst2::kAudioMasterIOChanged)].load(std::memory_order_relaxed);
    }

    bool HasEditor() const override { return (effect_->flags & vst2::kEffFlagsHasEditor) != 0; }

    bool OpenEditor(unsigned long window, HostRunLoop&, int32_t& width, int32_t& height, std::string& error) override {
        CloseEditor();
        if (!HasEditor()) {
            error = module_.path + ": the effect announces no editor";
            return false;
        }
        // Hosts ask for the size first, to make their window, then open.
        ReadEditorRect(width, height);
        if (Dispatch(vst2::kEffEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window))) == 0) {
            error = module_.path + ": effEditOpen failed";
            return false;
        }
        editorOpen_ = true;
        ReadEditorRect(width, height);
        return true;
    }

    void CloseEditor() override {
        if (!editorOpen_) return;
        Dispatch(vst2::kEffEditClose);
        editorOpen_ = false;
    }

    void EditorIdle() override {
        if (editorOpen_) Dispatch(vst2::kEffEditIdle);
    }

    bool TakeEditorResizeRequest(int32_t& width, int32_t& height) override {
        std::lock_guard<std::mutex> hold(editsLock_);
        if (!sizeRequested_) return false;
        sizeRequested_ = false;
        width = requestedWidth_;
        height = requestedHeight_;
        return true;
    }

    std::vector<HostEdit> TakeHostEdits() override {
        std::lock_guard<std::mutex> hold(editsLock_);
        std::vector<HostEdit> out;
        out.swap(edits_);
        return out;
    }

    // The host callback's answers.
    intptr_t OnHostCall(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
        if (opcode >= 0 && opcode < kTracedOpcodes) calls_[opcode].fetch_add(1, std::memory_order_relaxed);
        switch (opcode) {
        case vst2::kAudioMasterVersion: return vst2::kVstVersion;
        case vst2::kAudioMasterCurrentId: return 0;
        case vst2::kAudioMasterIdle: return 0;
        case vst2::kAudioMasterGetTime:
            timeMask_.fetch_or(static_cast<int32_t>(value), std::memory_order_relaxed);
            return reinterpret_cast<intptr_t>(&time_);
        case vst2::kAudioMasterGetSampleRate: return static_cast<intptr_t>(sampleRate_);
        case vst2::kAudioMasterGetBlockSize: return maxBlock_;
        case vst2::kAudioMasterGetCurrentProcessLevel: return vst2::kVstProcessLevelRealtime;
        case vst2::kAudioMasterGetAutomationState: return vst2::kVstAutomationOff;
        case vst2::kAudioMasterGetVendorString:
            if (ptr != nullptr) CopyText(static_cast<char*>(ptr), vst2::kVstMaxVendorStrLen, "Tarnwick");
            return 1;
        case vst2::kAudioMasterGetProductString:
            if (ptr != nullptr) CopyText(static_cast<char*>(ptr), vst2::kVstMaxProductStrLen, "vexholt-render");
            return 1;
        case vst2::kAudioMasterGetVendorVersion: return 1;
        case vst2::kAudioMasterCanDo: {
            const char* what = static_cast<const char*>(ptr);
            if (what == nullptr) return 0;
            static const char* const kYes[] = {"sendVstTimeInfo",  "sendVstEvents",       "sendVstMidiEvent",
                                               "receiveVstEvents", "receiveVstMidiEvent", "supplyIdle",
                                               "sizeWindow"};
            for (const char* y : kYes)
                if (std::strcmp(what, y) == 0) return 1;
            return 0;
        }
        case vst2::kAudioMasterAutomate: {
            std::lock_guard<std::mutex> hold(editsLock_);
            const bool bracketed = std::find(openEdits_.begin(), openEdits_.end(), index) != openEdits_.end();
            edits_.push_back({index, opt, bracketed});
            return 1;
        }
        case vst2::kAudioMasterBeginEdit: {
            std::lock_guard<std::mutex> hold(editsLock_);
            openEdits_.push_back(index);
            return 1;
        }
        case vst2::kAudioMasterEndEdit: {
            std::lock_guard<std::mutex> hold(editsLock_);
            const auto it = std::find(openEdits_.begin(), openEdits_.end(), index);
            if (it != openEdits_.end()) openEdits_.erase(it);
            return 1;
        }
        case vst2::kAudioMasterSizeWindow: {
            // The host window follows (the session resizes it from its loop).
            std::lock_guard<std::mutex> hold(editsLock_);
            sizeRequested_ = true;
            requestedWidth_ = index;
            requestedHeight_ = static_cast<int32_t>(value);
            return 1;
        }
        case vst2::kAudioMasterUpdateDisplay:
        case vst2::kAudioMasterWantMidi:
        case vst2::kAudioMasterProcessEvents: return 1;
        // Pin counts and latency are read again at the next Start.
        case vst2::kAudioMasterIOChanged: return 1;
        default: return 0;
        }
    }

    vst2::AEffect* Effect() const { return effect_; }

private:
    void ReadEditorRect(int32_t& width, int32_t& height) {
        vst2::ERect* rect = nullptr;
        if (Dispatch(vst2::kEffEditGetRect, 0, 0, &rect) != 0 && rect != nullptr) {
            width = rect->right - rect->left;
            height = rect->bottom - rect->top;
        }
    }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f) const {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }

    // Plug-ins often write more than the 8 bytes the interface promises: a roomy buffer.
    std::string Text(int32_t opcode, int32_t index) const {
        if (index < 0 || index >= effect_->numParams) return {};
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        text[sizeof text - 1] = 0;
        return text;
    }

    bool Register() {
        for (int i = 0; i < kMaxInstances; ++i) {
            vst2::AEffect* expected = nullptr;
            if (gEffects[i].compare_exchange_strong(expected, effect_)) {
                gInstances[i].store(this);
                slot_ = i;
                return true;
            }
        }
        return false;
    }

    void Unregister() {
        if (slot_ < 0) return;
        gInstances[slot_].store(nullptr);
        gEffects[slot_].store(nullptr);
        slot_ = -1;
    }

    const Vst2Module& module_;
    vst2::AEffect* effect_ = nullptr;
    int slot_ = -1;
    bool running_ = false;
    double sampleRate_ = 44100.0;
    int32_t maxBlock_ = 1024;
    vst2::VstTimeInfo time_{};
    static constexpr int kTracedOpcodes = 64;
    std::array<std::atomic<int>, kTracedOpcodes> calls_{};
    std::atomic<int32_t> timeMask_{0};
    std::vector<float*> ins_;
    std::vector<float*> outs_;
    std::vector<float> silence_;
    std::vector<std::vector<float>> spare_;
    std::vector<std::vector<float>> inScratch_;
    bool editorOpen_ = false;
    std::mutex editsLock_;
    std::vector<HostEdit> edits_;
    std::vector<int32_t> openEdits_;
    bool sizeRequested_ = false;
    int32_t requestedWidth_ = 0;
    int32_t requestedHeight_ = 0;
};

intptr_t HostCallback(vst2::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    Vst2Instance* instance = nullptr;
    if (effect != nullptr) {
        for (int i = 0; i < kMaxInstances && instance == nullptr; ++i)
            if (gEffects[i].load() == effect) instance = gInstances[i].load();
    }
    if (instance == nullptr) instance = tConstructing;
    if (instance != nullptr) return instance->OnHostCall(opcode, index, value, ptr, opt);
    // A call for no known instance: answer what every host answers.
    if (opcode == vst2::kAudioMasterVersion) return vst2::kVstVersion;
    return 0;
}

std::unique_ptr<PluginInstance> Vst2Module::CreateInstance(std::string& error) {
    auto instance = std::make_unique<Vst2Instance>(*this);
    if (!instance->Create(error)) return nullptr;
    return instance;
}

}  // namespace

std::unique_ptr<PluginModule> OpenVst2Module(const std::string& path, std::string& error) {
    auto module = std::make_unique<Vst2Module>();
    module->path = path;
    if (!module->library.Open(path, error)) return nullptr;
    void* entry = module->library.Symbol("VSTPluginMain");
    if (entry == nullptr) entry = module->library.Symbol("main");
    if (entry == nullptr) {
        error = path + ": exports neither VSTPluginMain nor main";
        return nullptr;
    }
    module->entry = reinterpret_cast<vst2::VstPluginMainProc>(entry);
    return module;
}

}  // namespace render
