#pragma once
// The VST 2 effect record as a Linux x86-64 host and plug-in exchange it: the
// 192-byte block the plug-in's entry returns, its function pointers, the host
// callback and the flag bits of the record. Written from the binary interface
// that hosts on this platform use; every offset is pinned by a test.
//
// Calling convention: the System V x86-64 one (no attribute), C linkage types.
// Pointer-sized integers (intptr_t) carry the dispatcher's value and result.
#include <cstdint>

namespace vst2 {

struct AEffect;

// Host callback: (effect or nullptr while the effect is being built, opcode,
// index, value, pointer, float) -> result.
using audioMasterCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                         float opt);
// The effect's dispatcher: same shape, effect opcodes.
using AEffectDispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                           float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

// The exported entry (`VSTPluginMain`, older plug-ins also `main`): builds one
// effect for the host whose callback it is given; nullptr when it cannot.
using VstPluginMainProc = AEffect* (*)(audioMasterCallback host);

// Four characters packed first character highest, as effect ids and the magic are.
constexpr int32_t FourCharCode(char a, char b, char c, char d) {
    return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                static_cast<uint32_t>(static_cast<uint8_t>(d)));
}

// First field of every effect record: 'VstP'.
inline constexpr int32_t kEffectMagic = FourCharCode('V', 's', 't', 'P');

struct AEffect {
    int32_t magic;  // kEffectMagic
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating process; obsolete, may be a stub
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;          // kEffFlags... bits
    intptr_t resvd1;        // reserved, 0
    intptr_t resvd2;        // reserved, 0
    int32_t initialDelay;   // latency in samples
    int32_t realQualities;  // obsolete
    int32_t offQualities;   // obsolete
    float ioRatio;          // obsolete, 1.0
    void* object;           // the plug-in's own object
    void* user;             // free for the host
    int32_t uniqueID;       // registered four-character id
    int32_t version;        // the plug-in's own version
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];  // reserved, zero
};

// clang-format off
// AEffect::flags
inline constexpr int32_t kEffFlagsHasEditor          = 1 << 0;
inline constexpr int32_t kEffFlagsCanMono            = 1 << 3;   // obsolete
inline constexpr int32_t kEffFlagsCanReplacing       = 1 << 4;
inline constexpr int32_t kEffFlagsProgramChunks      = 1 << 5;
inline constexpr int32_t kEffFlagsIsSynth            = 1 << 8;
inline constexpr int32_t kEffFlagsNoSoundInStop      = 1 << 9;
inline constexpr int32_t kEffFlagsCanDoubleReplacing = 1 << 12;
// clang-format on

}  // namespace vst2
