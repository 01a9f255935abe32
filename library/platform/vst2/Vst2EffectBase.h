#pragma once
// The plug-in side of the VST 2 interface as an object: it owns the effect
// record handed to the host, turns the host's dispatcher opcodes, process and
// parameter calls into virtual operations, and wraps the host callback.
// Adapters derive from it and override what they answer; every operation has
// a neutral default. The host's close opcode deletes the object.
//
// Text operations receive the host's buffer and its size in bytes (the
// terminator included); what is written must fit it.
#include "platform/vst2/Vst2Editor.h"
#include "platform/vst2/Vst2Effect.h"
#include "platform/vst2/Vst2Events.h"
#include "platform/vst2/Vst2Opcodes.h"
#include "platform/vst2/Vst2ParameterProperties.h"
#include "platform/vst2/Vst2Speakers.h"
#include "platform/vst2/Vst2TimeInfo.h"

#include <cstdint>
#include <memory>

namespace vst2 {

class EffectBase {
public:
    EffectBase(audioMasterCallback host, int32_t programs, int32_t parameters);
    virtual ~EffectBase();
    EffectBase(const EffectBase&) = delete;
    EffectBase& operator=(const EffectBase&) = delete;

    AEffect* GetEffect() { return &effect_; }
    static EffectBase* FromEffect(AEffect* effect);

    // --- host to plug-in ---------------------------------------------------------
    virtual void Open() {}
    virtual void Close() {}
    virtual void Suspend() {}
    virtual void Resume() {}
    virtual void SetSampleRate(float rate) { sampleRate_ = rate; }
    virtual void SetBlockSize(int32_t size) { blockSize_ = size; }
    virtual void ProcessReplacing(float** inputs, float** outputs, int32_t frames);
    // The accumulating entry of old hosts; the base forwards to ProcessReplacing.
    virtual void Process(float** inputs, float** outputs, int32_t frames);
    virtual void SetParameter(int32_t, float) {}
    virtual float GetParameter(int32_t) { return 0.0f; }
    virtual void SetProgram(int32_t program) { program_ = program; }
    virtual int32_t GetProgram() { return program_; }
    virtual void GetProgramName(char* text, int32_t size);
    virtual void GetParameterLabel(int32_t index, char* text, int32_t size);
    virtual void GetParameterDisplay(int32_t index, char* text, int32_t size);
    virtual void GetParameterName(int32_t index, char* text, int32_t size);
    // The chunk stays the plug-in's until the next call; answers its size.
    virtual int32_t GetChunk(void** data, bool isPreset);
    virtual int32_t SetChunk(void* data, int32_t size, bool isPreset);
    virtual bool GetInputProperties(int32_t, VstPinProperties*) { return false; }
    virtual bool GetOutputProperties(int32_t, VstPinProperties*) { return false; }
    virtual bool SetSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }
    virtual int32_t ProcessEvents(VstEvents*) { return 0; }
    virtual bool GetEffectName(char*, int32_t) { return false; }
    virtual bool GetVendorString(char*, int32_t) { return false; }
    virtual bool GetProductString(char*, int32_t) { return false; }
    virtual int32_t GetVendorVersion() { return 0; }
    // 1 yes, -1 no, 0 unknown.
    virtual int32_t CanDo(const char*) { return 0; }
    virtual int32_t GetMidiKeyName(int32_t, MidiKeyName*) { return 0; }
    virtual int32_t GetPlugCategory();
    virtual int32_t GetTailSize() { return 0; }
    virtual int32_t GetVstVersion() { return kVstVersion; }
    virtual bool SetBypass(bool) { return false; }
    virtual bool CanParameterBeAutomated(int32_t) { return true; }
    // Fills the record for a parameter; false: no properties (the host's defaults).
    virtual bool GetParameterProperties(int32_t, VstParameterProperties*) { return false; }

    // --- the editor ------------------------------------------------------------------
    // Takes the editor and announces it to the host (kEffFlagsHasEditor);
    // null removes it. The editor goes with the effect.
    void SetEditor(std::unique_ptr<EditorBase> editor);
    EditorBase* GetEditor() const { return editor_.get(); }

    // --- record fields -------------------------------------------------------------
    void SetNumInputs(int32_t n) { effect_.numInputs = n; }
    void SetNumOutputs(int32_t n) { effect_.numOutputs = n; }
    void SetNumParams(int32_t n) { effect_.numParams = n; }
    void SetUniqueId(int32_t id) { effect_.uniqueID = id; }
    void SetInitialDelay(int32_t samples) { effect_.initialDelay = samples; }
    void SetFlag(int32_t bit, bool on);
    bool HasFlag(int32_t bit) const { return (effect_.flags & bit) != 0; }
    float GetSampleRate() const { return sampleRate_; }
    int32_t GetBlockSize() const { return blockSize_; }

    // --- plug-in to host -----------------------------------------------------------
    // 0 without a host callback.
    intptr_t CallHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    // The host's VST version; a host that answers 0 counts as version 1.
    int32_t GetMasterVersion();
    const VstTimeInfo* GetTimeInfo(int32_t mask);
    int32_t GetCurrentProcessLevel();
    bool HostIoChanged();
    bool HostUpdateDisplay();
    bool HostBeginEdit(int32_t index);
    bool HostEndEdit(int32_t index);
    // SetParameter, then the host's automate call with the value.
    void SetParameterAutomated(int32_t index, float value);
    bool HostWantEvents();
    // Asks the host to give the editor window this size (kAudioMasterSizeWindow);
    // true when the host did.
    bool SizeWindow(int32_t width, int32_t height);

private:
    static intptr_t DispatchEntry(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);
    static void ProcessEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    static void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, int32_t frames);
    // Double precision is not announced; a host that calls it anyway gets nothing done.
    static void ProcessDoubleEntry(AEffect*, double**, double**, int32_t) {}
    static void SetParameterEntry(AEffect* effect, int32_t index, float value);
    static float GetParameterEntry(AEffect* effect, int32_t index);
    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    AEffect effect_{};
    std::unique_ptr<EditorBase> editor_;
    audioMasterCallback host_;
    float sampleRate_ = 44100.0f;
    int32_t blockSize_ = 1024;
    int32_t program_ = 0;
};

}  // namespace vst2
