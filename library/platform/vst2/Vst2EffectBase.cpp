#include "platform/vst2/Vst2EffectBase.h"

#include "platform/vst2/Vst2Opcodes.h"
#include "platform/window/EditorEmbedding.h"

namespace vst2 {

namespace {
void Terminate(char* text, int32_t size) {
    if (text != nullptr && size > 0) text[0] = '\0';
}
}  // namespace

EffectBase::EffectBase(audioMasterCallback host, int32_t programs, int32_t parameters) : host_(host) {
    effect_.magic = kEffectMagic;
    effect_.dispatcher = &DispatchEntry;
    effect_.process = &ProcessEntry;
    effect_.setParameter = &SetParameterEntry;
    effect_.getParameter = &GetParameterEntry;
    effect_.numPrograms = programs;
    effect_.numParams = parameters;
    effect_.numInputs = 1;
    effect_.numOutputs = 2;
    effect_.ioRatio = 1.0f;
    effect_.object = this;
    effect_.uniqueID = FourCharCode('N', 'o', 'E', 'f');
    effect_.version = 1;
    effect_.processReplacing = &ProcessReplacingEntry;
    effect_.processDoubleReplacing = &ProcessDoubleEntry;
}

EffectBase::~EffectBase() = default;

EffectBase* EffectBase::FromEffect(AEffect* effect) {
    return effect != nullptr ? static_cast<EffectBase*>(effect->object) : nullptr;
}

void EffectBase::ProcessReplacing(float**, float**, int32_t) {}

void EffectBase::Process(float** inputs, float** outputs, int32_t frames) { ProcessReplacing(inputs, outputs, frames); }

void EffectBase::GetProgramName(char* text, int32_t size) { Terminate(text, size); }
void EffectBase::GetParameterLabel(int32_t, char* text, int32_t size) { Terminate(text, size); }
void EffectBase::GetParameterDisplay(int32_t, char* text, int32_t size) { Terminate(text, size); }
void EffectBase::GetParameterName(int32_t, char* text, int32_t size) { Terminate(text, size); }

int32_t EffectBase::GetChunk(void** data, bool) {
    if (data != nullptr) *data = nullptr;
    return 0;
}

int32_t EffectBase::SetChunk(void*, int32_t, bool) { return 0; }

int32_t EffectBase::GetPlugCategory() { return HasFlag(kEffFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown; }

void EffectBase::SetFlag(int32_t bit, bool on) {
    if (on) {
        effect_.flags |= bit;
    } else {
        effect_.flags &= ~bit;
    }
}

intptr_t EffectBase::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return host_ != nullptr ? host_(&effect_, opcode, index, value, ptr, opt) : 0;
}

int32_t EffectBase::GetMasterVersion() {
    const intptr_t version = CallHost(kAudioMasterVersion);
    return version == 0 ? 1 : static_cast<int32_t>(version);
}

const VstTimeInfo* EffectBase::GetTimeInfo(int32_t mask) {
    return reinterpret_cast<const VstTimeInfo*>(CallHost(kAudioMasterGetTime, 0, mask));
}

int32_t EffectBase::GetCurrentProcessLevel() {
    return static_cast<int32_t>(CallHost(kAudioMasterGetCurrentProcessLevel));
}
bool EffectBase::HostIoChanged() { return CallHost(kAudioMasterIOChanged) != 0; }
bool EffectBase::HostUpdateDisplay() { return CallHost(kAudioMasterUpdateDisplay) != 0; }
bool EffectBase::HostBeginEdit(int32_t index) { return CallHost(kAudioMasterBeginEdit, index) != 0; }
bool EffectBase::HostEndEdit(int32_t index) { return CallHost(kAudioMasterEndEdit, index) != 0; }
bool EffectBase::HostWantEvents() { return CallHost(kAudioMasterWantMidi, 0, 1) != 0; }
bool EffectBase::SizeWindow(int32_t width, int32_t height) {
    return CallHost(kAudioMasterSizeWindow, width, height) != 0;
}

void EffectBase::SetEditor(std::unique_ptr<EditorBase> editor) {
    // A system whose windows cannot hold an editor offers the host none.
    editor_ = platform::CanEmbedEditors() ? std::move(editor) : nullptr;
    SetFlag(kEffFlagsHasEditor, editor_ != nullptr);
}

void EffectBase::SetParameterAutomated(int32_t index, float value) {
    SetParameter(index, value);
    CallHost(kAudioMasterAutomate, index, 0, nullptr, value);
}

intptr_t EffectBase::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case kEffOpen: Open(); return 0;
    case kEffSetProgram:
        if (value >= 0 && value < effect_.numPrograms) SetProgram(static_cast<int32_t>(value));
        return 0;
    case kEffGetProgram: return GetProgram();
    case kEffGetProgramName:
        if (text != nullptr) GetProgramName(text, kVstMaxProgNameLen);
        return 0;
    case kEffGetParamLabel:
        if (text != nullptr) GetParameterLabel(index, text, kVstParamTextSize);
        return 0;
    case kEffGetParamDisplay:
        if (text != nullptr) GetParameterDisplay(index, text, kVstParamTextSize);
        return 0;
    case kEffGetParamName:
        if (text != nullptr) GetParameterName(index, text, kVstParamTextSize);
        return 0;
    case kEffSetSampleRate: SetSampleRate(opt); return 0;
    case kEffSetBlockSize: SetBlockSize(static_cast<int32_t>(value)); return 0;
    case kEffMainsChanged:
        if (value != 0) {
            Resume();
        } else {
            Suspend();
        }
        return 0;
    case kEffGetChunk: return ptr != nullptr ? GetChunk(static_cast<void**>(ptr), index != 0) : 0;
    case kEffSetChunk:
        if (ptr == nullptr || value < 0 || value > INT32_MAX) return 0;
        return SetChunk(ptr, static_cast<int32_t>(value), index != 0);
    case kEffProcessEvents: return ptr != nullptr ? ProcessEvents(static_cast<VstEvents*>(ptr)) : 0;
    case kEffCanBeAutomated: return CanParameterBeAutomated(index) ? 1 : 0;
    case kEffGetInputProperties:
        return ptr != nullptr && GetInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case kEffGetOutputProperties:
        return ptr != nullptr && GetOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case kEffGetPlugCategory: return GetPlugCategory();
    case kEffGetParameterProperties:
        return ptr != nullptr && GetParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case kEffSetSpeakerArrangement:
        return SetSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                     static_cast<VstSpeakerArrangement*>(ptr))
                   ? 1
                   : 0;
    case kEffSetBypass: return SetBypass(value != 0) ? 1 : 0;
    case kEffGetEffectName: return text != nullptr && GetEffectName(text, kVstMaxEffectNameLen) ? 1 : 0;
    case kEffGetVendorString: return text != nullptr && GetVendorString(text, kVstMaxVendorStrLen) ? 1 : 0;
    case kEffGetProductString: return text != nullptr && GetProductString(text, kVstMaxProductStrLen) ? 1 : 0;
    case kEffGetVendorVersion: return GetVendorVersion();
    case kEffCanDo: return text != nullptr ? CanDo(text) : 0;
    case kEffGetTailSize: return GetTailSize();
    case kEffGetVstVersion: return GetVstVersion();
    case kEffGetMidiKeyName: return ptr != nullptr ? GetMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) : 0;
    case kEffGetCurrentMidiProgram: return -1;
    case kEffEditGetRect:
        return editor_ != nullptr && ptr != nullptr && editor_->GetRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case kEffEditOpen: return editor_ != nullptr && editor_->Open(ptr) ? 1 : 0;
    case kEffEditClose:
        if (editor_ != nullptr) editor_->Close();
        return 0;
    case kEffEditIdle:
        if (editor_ != nullptr) editor_->Idle();
        return 0;
    case kEffEditKeyDown:
    case kEffEditKeyUp: {
        if (editor_ == nullptr) return 0;
        // The host's modifier bits come as a float; out-of-range values are dropped.
        VstKeyCode key{index, static_cast<uint8_t>(value),
                       static_cast<uint8_t>(opt >= 0.0f && opt < 256.0f ? opt : 0.0f)};
        return (opcode == kEffEditKeyDown ? editor_->OnKeyDown(key) : editor_->OnKeyUp(key)) ? 1 : 0;
    }
    case kEffSetEditKnobMode: return editor_ != nullptr && editor_->SetKnobMode(static_cast<int32_t>(value)) ? 1 : 0;
    default: return 0;
    }
}

intptr_t EffectBase::DispatchEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                   float opt) {
    EffectBase* self = FromEffect(effect);
    if (self == nullptr) return 0;
    if (opcode == kEffClose) {
        self->Close();
        delete self;
        return 1;
    }
    return self->Dispatch(opcode, index, value, ptr, opt);
}

void EffectBase::ProcessEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (EffectBase* self = FromEffect(effect)) self->Process(inputs, outputs, frames);
}

void EffectBase::ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames) {
    if (EffectBase* self = FromEffect(effect)) self->ProcessReplacing(inputs, outputs, frames);
}

void EffectBase::SetParameterEntry(AEffect* effect, int32_t index, float value) {
    if (EffectBase* self = FromEffect(effect)) self->SetParameter(index, value);
}

float EffectBase::GetParameterEntry(AEffect* effect, int32_t index) {
    EffectBase* self = FromEffect(effect);
    return self != nullptr ? self->GetParameter(index) : 0.0f;
}

}  // namespace vst2
