#pragma once
// The object an AAX host sees as one plug-in instance: the stand-in
// library's effect-parameters object on one side (parameters, chunks,
// notifications, field reset), the framework's host-facing interface on the
// other (automation, MIDI output, latency). It owns the plug-in made through
// CreatePluginInstance, runs its blocks from the exported process callback
// and carries its automation and outgoing MIDI back to the host.
//
// Threads: construction, EffectInit, queries and chunks on the host's main
// thread; Process and GenerateMIDIEvent on the audio thread, where nothing
// allocates and no lock is waited for. Values the host sets reach the plug-in
// only through KAudioPluginBase::ScheduleParameterChange.
#include "hosts/aax/KAaxMidiQueue.h"
#include "hosts/shared/KHeldMidi.h"
#include "hosts/shared/KHostParameterReader.h"
#include "hosts/shared/editor/KHostEditor.h"
#include "io/streams/KMemoryStream.h"
#include "platform/aax/AaxEffectParameters.h"
#include "plugin/host/KAudioPluginInterface.h"

#include <cstdint>
#include <memory>

class KAAXGUI;

class KAudioPluginAAXAdapter : public AAX_CEffectParameters, public KAudioPluginInterface {
public:
    // Context fields, as the effect description registers them.
    static constexpr int32_t kFieldInputs = 0;
    static constexpr int32_t kFieldSideChainIndex = 1;
    static constexpr int32_t kFieldOutputs = 2;
    static constexpr int32_t kFieldBlockLength = 3;
    static constexpr int32_t kFieldBypass = 4;
    static constexpr int32_t kFieldMidiInput = 5;
    static constexpr int32_t kFieldMidiOutput = 6;
    static constexpr int32_t kFieldPrivate = 7;
    static constexpr int32_t kFieldCount = 8;
    // The adapter's bus tables hold at most this many channel slots per direction.
    static constexpr int32_t kMaxChannelSlots = 256;
    static constexpr uint32_t kNoStemFormat = 0xFF9C0000u;
    static constexpr uint32_t kRuskChunkID = AaxFourCharCode("Rusk");
    static constexpr const char* kMasterBypassID = "MasterBypassID";
    // A change the host sets between blocks: no sample position within the block.
    static constexpr int32_t kNoSampleOffset = 2147483647;
    static constexpr int32_t kNameLength = 32;

    // Notification codes of the host.
    static constexpr uint32_t kNotifyOfflineStart = AaxFourCharCode("AXof");
    static constexpr uint32_t kNotifyOfflineEnd = AaxFourCharCode("AXox");
    static constexpr uint32_t kNotifyTrackName = AaxFourCharCode("AXtn");
    static constexpr uint32_t kNotifySessionPath = AaxFourCharCode("AXsp");

    // Takes the plug-in (and a reference on the framework module, when
    // given). Throws KException, after showing it to the user, when the
    // plug-in cannot be set up: the caller then has no instance to return.
    explicit KAudioPluginAAXAdapter(std::unique_ptr<KAudioPlugin> plugin, KModule* module = nullptr);
    ~KAudioPluginAAXAdapter() override;

    // --- host notifications and set-up (KAudioPluginAAXAdapter.cpp) ---------------------
    AAX_Result NotificationReceived(uint32_t type, const void* data, uint32_t size) override;
    AAX_Result EffectInit() override;
    // The host's stem formats into the plug-in, its latency to the host.
    virtual AAX_Result PreparePlugin();

    // --- parameters (KAAXAdapterParameters.cpp) ---------------------------------------
    AAX_Result GetParameterName(const char* identifier, AAX_CString* name) override;
    AAX_Result GetParameterNameOfLength(const char* identifier, AAX_CString* name, int32_t length) override;
    AAX_Result GetParameterDefaultNormalizedValue(const char* identifier, double* value) override;
    AAX_Result GetParameterStringFromValue(const char* identifier, double value, AAX_CString* text,
                                           int32_t maxLength) override;
    AAX_Result GetParameterNormalizedValue(const char* identifier, double* value) override;
    AAX_Result SetParameterNormalizedValue(const char* identifier, double value) override;
    AAX_Result SetParameterNormalizedRelative(const char* identifier, double delta) override;
    AAX_Result UpdateParameterNormalizedValue(const char* identifier, double value, AAX_EUpdateSource source) override;

    // --- processing (KAAXAdapterProcess.cpp) -----------------------------------------
    AAX_Result ResetFieldData(int32_t field, void* data, uint32_t size) override;
    // The exported process callback's body: each context's adapter processes
    // its block, in array order.
    static void KAAXProcessCallback(void* const* first, void* const* last);
    void Process(void* const* context);
    void GetPlaybackInfo();
    void GenerateMIDIEvent(int32_t offset, const uint8_t event[4]) override;

    // --- chunks (KAAXAdapterChunks.cpp) --------------------------------------------------
    AAX_Result GetNumberOfChunks(int32_t* count) override;
    AAX_Result GetChunkIDFromIndex(int32_t index, uint32_t* identifier) override;
    AAX_Result GetChunkSize(uint32_t identifier, uint32_t* size) override;
    AAX_Result GetChunk(uint32_t identifier, AAX_SPlugInChunk* chunk) override;
    AAX_Result SetChunk(uint32_t identifier, const AAX_SPlugInChunk* chunk) override;

    // --- reports to the host (KAAXAdapterReports.cpp) -------------------------------------
    void TouchAutomation(int32_t index, int32_t kind) override;
    void BeginEdit(int32_t index) override;
    void PerformEdit(int32_t index, double normalized) override;
    void EndEdit(int32_t index) override;
    void SendBypassAutomation() override;
    void ReportLatency(int32_t samples) override;
    void UpdateParameterNames() override {}
    void NotifyPresetChanged() override {}
    int32_t ChangeEditorSize(uint32_t widthAndHeight) override;

    // --- the editor view (KAAXGUI.h) -------------------------------------------------------
    // The attached view (not owned; the host owns it), null while none is.
    KAAXGUI* GetGUI() const { return gui_; }
    void SetGUI(KAAXGUI* gui) { gui_ = gui; }
    khost::KEditorGui& EditorGui() { return editorGui_; }

    // --- state read by tests ---------------------------------------------------------------
    int32_t GetInputChannels() const { return inputChannels_; }
    int32_t GetOutputChannels() const { return outputChannels_; }
    bool IsConstructed() const { return constructed_; }
    const KString& GetTrackName() const { return trackName_; }
    const KString& GetSessionPath() const { return sessionPath_; }
    const KAaxMidiQueue& OutgoingMidi() const { return midiOut_; }
    // Messages that met the held MIDI's room full since construction.
    uint32_t HeldMidiLost() const { return heldMidi_.Lost(); }
    // The row an identifier addresses: a decimal number of digits only, or -1.
    static int32_t ParseRow(const char* identifier);
    static bool IsMasterBypass(const char* identifier);

private:
    void RegisterParameters();
    // Stores text into the track-name or session-path text when it differs
    // (letter case ignored).
    void UpdateHostText(KString& stored, const void* data);

    std::unique_ptr<KHostParameterReader> reader_;
    int32_t baseChunkCount_ = 1;
    KMemoryStream chunk_;
    int32_t inputChannels_ = 0;
    int32_t outputChannels_ = 0;
    bool constructed_ = false;
    KAaxMidiQueue midiOut_;
    // The host's MIDI of blocks that met the plug-in held; the processing thread's.
    KHeldMidi heldMidi_;
    KString trackName_;
    KString sessionPath_;
    KAAXGUI* gui_ = nullptr;
    khost::KEditorGui editorGui_;
};
