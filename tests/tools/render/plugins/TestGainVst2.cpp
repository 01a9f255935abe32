// A tiny VST 2 gain plug-in built from our own declarations: one parameter
// (gain, 0..1 for 0..2x, default unity), its chunk the gain as 4 bytes. It
// exports a count of its live effects so tests can see each one was closed.
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "platform/vst2/Vst2TimeInfo.h"

#include <atomic>
#include <cstring>

using namespace vst2;

namespace {

std::atomic<int> gLiveEffects{0};
// The transport the host gave with the last block: tempo, quarter-note
// position, sample position, flags.
double gTransport[4] = {};

struct TestGain {
    AEffect effect{};
    audioMasterCallback host = nullptr;
    float gain = 0.5f;
    float chunk = 0.0f;  // what the host gets from kEffGetChunk; valid until the next one
};

TestGain* Self(AEffect* e) { return static_cast<TestGain*>(e->object); }

intptr_t Dispatch(AEffect* e, int32_t opcode, int32_t, intptr_t value, void* ptr, float) {
    TestGain* self = Self(e);
    switch (opcode) {
    case kEffClose:
        delete self;
        --gLiveEffects;
        return 1;
    case kEffGetParamName: std::strcpy(static_cast<char*>(ptr), "Gain"); return 0;
    case kEffGetEffectName: std::strcpy(static_cast<char*>(ptr), "TestGain"); return 1;
    case kEffGetVendorString: std::strcpy(static_cast<char*>(ptr), "Tarnwick tests"); return 1;
    case kEffGetVstVersion: return kVstVersion;
    case kEffGetChunk:
        self->chunk = self->gain;
        *static_cast<void**>(ptr) = &self->chunk;
        return sizeof(float);
    case kEffSetChunk:
        if (value == sizeof(float) && ptr != nullptr) std::memcpy(&self->gain, ptr, sizeof(float));
        return 0;
    default: return 0;
    }
}

void Process(AEffect* e, float** in, float** out, int32_t frames) {
    const intptr_t answer = Self(e)->host(e, kAudioMasterGetTime, 0, 0x3EC7, nullptr, 0.0f);
    if (const auto* t = reinterpret_cast<const VstTimeInfo*>(answer)) {
        gTransport[0] = (t->flags & kVstTempoValid) != 0 ? t->tempo : -1.0;
        gTransport[1] = (t->flags & kVstPpqPosValid) != 0 ? t->ppqPos : -1.0;
        gTransport[2] = t->samplePos;
        gTransport[3] = t->flags;
    }
    const float g = 2.0f * Self(e)->gain;
    for (int c = 0; c < 2; ++c)
        for (int32_t i = 0; i < frames; ++i) out[c][i] = in[c][i] * g;
}

void SetParameter(AEffect* e, int32_t index, float value) {
    if (index == 0) Self(e)->gain = value;
}

float GetParameter(AEffect* e, int32_t index) { return index == 0 ? Self(e)->gain : 0.0f; }

}  // namespace

extern "C" {
__attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    if (host == nullptr || host(nullptr, kAudioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    auto* self = new TestGain();
    self->host = host;
    ++gLiveEffects;
    AEffect& e = self->effect;
    e.magic = kEffectMagic;
    e.dispatcher = &Dispatch;
    e.setParameter = &SetParameter;
    e.getParameter = &GetParameter;
    e.numPrograms = 1;
    e.numParams = 1;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = kEffFlagsCanReplacing | kEffFlagsProgramChunks;
    e.ioRatio = 1.0f;
    e.object = self;
    e.uniqueID = FourCharCode('T', 's', 't', 'G');
    e.version = 1;
    e.processReplacing = &Process;
    return &e;
}
__attribute__((visibility("default"))) int TestGainLiveEffects() { return gLiveEffects.load(); }
__attribute__((visibility("default"))) void TestGainTransport(double out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = gTransport[i];
}
}
