#pragma once
// An AAX host in a test, on our stand-in library: it registers the plug-in
// through its collection and descriptors (recording every field, property
// and procedure), creates instances through the description's creation
// procedure, attaches its controller, automation delegate and transport,
// resets the private context field, and runs blocks through the component's
// process procedure with audio arrays of exactly the host's channel count,
// MIDI input and output nodes. Value requests are confirmed at once from
// inside the request, as a host that answers synchronously.
#include "hosts/aax/KAaxEntry.h"
#include "hosts/aax/KAudioPluginAAXAdapter.h"
#include "platform/aax/AaxEntryPoints.h"
#include "platform/aax/AaxMidi.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace aaxtest {

// What the test program's factory builds next.
enum class Product { Compressor, MidiOut, Parameters, SideChain, Throws };
inline Product gProduct = Product::Compressor;
// Whether the MIDI product sends its notes in the next block.
inline bool gSendMidi = true;
// Row names of the parameter product.
inline std::vector<std::u16string> gParameterNames = {u"A", u"B", u"C"};

struct Property {
    uint32_t id;
    int32_t value;
};

struct Component final : AAX_IComponentDescriptor, AAX_IPropertyMap {
    std::vector<std::string> fields;  // "kind:field" in call order
    std::vector<Property> properties;
    AAX_CProcessProc process = nullptr;
    bool hasPropertyMap = false;

    AAX_Result AddAudioIn(int32_t f) override { return Add("in", f); }
    AAX_Result AddSideChainIn(int32_t f) override { return Add("sidechain", f); }
    AAX_Result AddAudioOut(int32_t f) override { return Add("out", f); }
    AAX_Result AddAuxOutputStem(int32_t f, uint32_t, const char* name) override {
        return Add(std::string("aux ") + name, f);
    }
    AAX_Result AddAudioBufferLength(int32_t f) override { return Add("length", f); }
    AAX_Result AddDataInPort(int32_t f, uint32_t, int32_t) override { return Add("port", f); }
    AAX_Result AddPrivateData(int32_t f, int32_t, int32_t) override { return Add("private", f); }
    AAX_Result AddMIDINode(int32_t f, int32_t, const char* name, uint32_t) override {
        return Add(std::string("midi ") + name, f);
    }
    AAX_IPropertyMap* NewPropertyMap() override {
        hasPropertyMap = true;
        return this;
    }
    AAX_Result AddProcessProc_Native(AAX_CProcessProc p, AAX_IPropertyMap*, void*, void*, void*) override {
        process = p;
        return AAX_SUCCESS;
    }
    AAX_Result AddProperty(uint32_t id, int32_t value) override {
        properties.push_back({id, value});
        return AAX_SUCCESS;
    }
    int64_t PropertyValue(uint32_t id) const {
        for (const Property& p : properties) {
            if (p.id == id) return static_cast<uint32_t>(p.value);
        }
        return -1;
    }
    AAX_Result Add(std::string kind, int32_t field) {
        fields.push_back(kind + ":" + std::to_string(field));
        return AAX_SUCCESS;
    }
};

struct Collection final : AAX_ICollection, AAX_IEffectDescriptor {
    std::vector<std::unique_ptr<Component>> components;  // added ones
    std::vector<std::unique_ptr<Component>> given;
    std::map<int32_t, AAX_CreateObjectProc> procs;
    std::string effectId, name, manufacturer, package;
    uint32_t category = 0, version = 0;
    // Component descriptors handed out before the host refuses (-1: never).
    int32_t refuseAfter = -1;

    AAX_IEffectDescriptor* NewDescriptor() override { return this; }
    AAX_Result AddEffect(const char* id, AAX_IEffectDescriptor*) override {
        effectId = id;
        return AAX_SUCCESS;
    }
    AAX_Result SetManufacturerName(const char* n) override {
        manufacturer = n;
        return AAX_SUCCESS;
    }
    AAX_Result AddPackageName(const char* n) override {
        package = n;
        return AAX_SUCCESS;
    }
    AAX_Result SetPackageVersion(uint32_t v) override {
        version = v;
        return AAX_SUCCESS;
    }
    AAX_IComponentDescriptor* NewComponentDescriptor() override {
        if (refuseAfter == 0) return nullptr;
        if (refuseAfter > 0) --refuseAfter;
        given.push_back(std::make_unique<Component>());
        return given.back().get();
    }
    AAX_Result AddComponent(AAX_IComponentDescriptor* c) override {
        for (auto& g : given) {
            if (g.get() == c) components.push_back(std::move(g));
        }
        return AAX_SUCCESS;
    }
    AAX_Result AddName(const char* n) override {
        name = n;
        return AAX_SUCCESS;
    }
    AAX_Result AddCategory(uint32_t c) override {
        category = c;
        return AAX_SUCCESS;
    }
    AAX_Result AddProcPtr(AAX_CreateObjectProc p, int32_t selector) override {
        procs[selector] = p;
        return AAX_SUCCESS;
    }
};

struct MidiNode final : AAX_IMIDINode {
    std::vector<AAX_CMidiPacket> input;
    std::vector<AAX_CMidiPacket> posted;
    AAX_CMidiStream stream{};
    int32_t bufferReads = 0;

    AAX_CMidiStream* GetNodeBuffer() override {
        ++bufferReads;
        stream.mBufferSize = static_cast<uint32_t>(input.size());
        stream.mBuffer = input.data();
        return &stream;
    }
    // Called on the audio thread: the vector has its room reserved beforehand.
    AAX_Result PostMIDIPacket(AAX_CMidiPacket* p) override {
        posted.push_back(*p);
        return AAX_SUCCESS;
    }
};

// One instance as the host holds it, with everything it hands the plug-in.
class Instance final : public AAX_IController, public AAX_IAutomationDelegate, public AAX_ITransport {
public:
    struct Request {
        std::string kind;  // "touch", "set", "release"
        std::string id;
        double value;
    };

    Instance(AAX_CreateObjectProc create, int32_t inputs, int32_t outputs, float rate = 48000.0f)
        : rate_(rate), inputs_(inputs), outputs_(outputs) {
        effect.reset(static_cast<AAX_CEffectParameters*>(create()));
    }

    // Attaches the host objects (EffectInit runs) and resets the context fields.
    AAX_Result Attach() {
        const AAX_Result r = effect->Initialize(this, this, this);
        for (int32_t f = 0; f < KAudioPluginAAXAdapter::kFieldCount; ++f) {
            effect->ResetFieldData(f, f == KAudioPluginAAXAdapter::kFieldPrivate ? privateBlock_.data() : nullptr,
                                   static_cast<uint32_t>(privateBlock_.size()));
        }
        return r;
    }
    KAudioPluginAAXAdapter& Adapter() { return *dynamic_cast<KAudioPluginAAXAdapter*>(effect.get()); }

    // A block of n samples: inputs and outputs as the host's arrays of
    // exactly the stem formats' channel counts.
    void Run(AAX_CProcessProc process, std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out,
             int32_t n) {
        inPointers_.clear();
        outPointers_.clear();
        for (auto& c : in) inPointers_.push_back(c.data());
        for (auto& c : out) outPointers_.push_back(c.data());
        length_ = n;
        context_ = {inPointers_.empty() ? nullptr : inPointers_.data(),
                    nullptr,
                    outPointers_.data(),
                    &length_,
                    nullptr,
                    &midiIn,
                    &midiOut,
                    privateBlock_.data()};
        void* contexts[1] = {context_.data()};
        process(contexts, contexts + 1);
    }

    // --- controller -------------------------------------------------------------
    AAX_Result GetSampleRate(float* r) override {
        *r = rate_;
        return AAX_SUCCESS;
    }
    AAX_Result GetInputStemFormat(uint32_t* f) override { return Stem(inputs_, f); }
    AAX_Result GetOutputStemFormat(uint32_t* f) override {
        return giveOutputFormat ? Stem(outputs_, f) : AAX_ERROR_UNIMPLEMENTED;
    }
    AAX_Result SetSignalLatency(int32_t samples) override {
        latencies.push_back(samples);
        return AAX_SUCCESS;
    }
    AAX_Result PostPacket(int32_t field, const void* data, uint32_t size) override {
        packets.push_back({field, size == 4 ? *static_cast<const int32_t*>(data) : -1});
        return AAX_SUCCESS;
    }
    // --- automation delegate -------------------------------------------------------
    AAX_Result PostTouchRequest(const char* id) override { return Record("touch", id, 0.0); }
    AAX_Result PostReleaseRequest(const char* id) override { return Record("release", id, 0.0); }
    AAX_Result PostSetValueRequest(const char* id, double v) override {
        Record("set", id, v);
        if (onSetValue) onSetValue();
        // The host confirms at once, from inside the request.
        return effect->UpdateParameterNormalizedValue(id, v, AAX_EUpdateSource::Parameter);
    }
    // --- transport -------------------------------------------------------------------
    AAX_Result GetCurrentTempo(double* bpm) override {
        *bpm = tempo;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentMeter(int32_t* num, int32_t* den) override {
        *num = numerator;
        *den = denominator;
        return AAX_SUCCESS;
    }
    AAX_Result IsTransportPlaying(bool* p) override {
        *p = playing;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentTickPosition(int64_t* t) override {
        *t = ticks;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentLoopPosition(bool* l, int64_t* s, int64_t* e) override {
        *l = looping;
        *s = loopStart;
        *e = loopEnd;
        return AAX_SUCCESS;
    }
    AAX_Result GetCurrentNativeSampleLocation(int64_t* s) override {
        if (!giveSampleLocation) return AAX_ERROR_UNIMPLEMENTED;
        *s = sampleLocation;
        return AAX_SUCCESS;
    }

    std::unique_ptr<AAX_CEffectParameters> effect;
    // Context field 1, when the host gives a side chain.
    int32_t* sideChainIndex = nullptr;
    MidiNode midiIn;
    MidiNode midiOut;
    std::vector<Request> requests;
    // Runs inside a value request before the host confirms it.
    std::function<void()> onSetValue;
    std::vector<int32_t> latencies;
    std::vector<std::pair<int32_t, int32_t>> packets;
    double tempo = 120.0;
    int32_t numerator = 4, denominator = 4;
    bool playing = true;
    int64_t ticks = 0;
    bool looping = false;
    int64_t loopStart = 0, loopEnd = 0;
    bool giveSampleLocation = true;
    int64_t sampleLocation = 0;
    bool giveOutputFormat = true;

private:
    AAX_Result Stem(int32_t channels, uint32_t* f) {
        *f = AaxStemFormat(channels, KAaxStemTable::Plain);
        return AAX_SUCCESS;
    }
    AAX_Result Record(const char* kind, const char* id, double v) {
        requests.push_back({kind, id, v});
        return AAX_SUCCESS;
    }

    float rate_;
    int32_t inputs_;
    int32_t outputs_;
    int32_t length_ = 0;
    std::array<uint8_t, 8> privateBlock_{};
    std::vector<float*> inPointers_;
    std::vector<float*> outPointers_;
    std::array<void*, KAudioPluginAAXAdapter::kFieldCount> context_{};
};

// Registers the plug-in as a host does.
inline AAX_Result Register(Collection& collection) { return ACFRegisterPlugin(&collection); }

// A host session: the plug-in registered, instances made through the
// description's creation procedure and run through its process procedure.
struct Session {
    Session() {
        Register(collection);
        if (!collection.components.empty()) process = collection.components[0]->process;
    }
    // Null effect when creation failed; attached otherwise.
    std::unique_ptr<Instance> Create(int32_t inputs, int32_t outputs) {
        auto instance = std::make_unique<Instance>(collection.procs.at(0), inputs, outputs);
        if (instance->effect) instance->Attach();
        return instance;
    }
    Collection collection;
    AAX_CProcessProc process = nullptr;
};

// Channels of n samples, channel c holding amplitude x sin(i / (5 + c)).
inline std::vector<std::vector<float>> Tone(int32_t channels, int32_t n, float amplitude) {
    std::vector<std::vector<float>> out(static_cast<std::size_t>(channels), std::vector<float>(n));
    for (int32_t c = 0; c < channels; ++c) {
        for (int32_t i = 0; i < n; ++i) {
            out[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                amplitude * static_cast<float>(std::sin(i / (5.0 + c)));
        }
    }
    return out;
}

}  // namespace aaxtest
