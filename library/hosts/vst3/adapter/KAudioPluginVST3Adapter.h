#pragma once
// The object a VST 3 host creates for one plug-in instance: at the same time
// its audio component, its processor and its edit controller (one object,
// one reference count, every interface entry forwarding to it), holding one
// plug-in through the host-facing interface.
//
// Threads: the host's main thread makes the set-up, state, parameter and
// activation calls; process runs on its audio thread and neither allocates
// nor waits for a lock there (its two queues are taken only by trying and
// have their room before the first block). Per-parameter reads never wait
// for the plug-in's parameter lock: a busy lock answers what was last
// reported for that parameter.
#include "core/locks/KCriticalSectionLock.h"
#include "core/text/strings/KString.h"
#include "hosts/shared/KHeldMidi.h"
#include "hosts/shared/KHostParameterReader.h"
#include "hosts/shared/editor/KHostEditor.h"
#include "hosts/vst3/sdk/KVst3Bus.h"
#include "hosts/vst3/sdk/KVst3ParameterList.h"
#include "platform/vst3/Vst3AudioProcessor.h"
#include "platform/vst3/Vst3ChannelContext.h"
#include "platform/vst3/Vst3Component.h"
#include "platform/vst3/Vst3ContextMenu.h"
#include "platform/vst3/Vst3EditController.h"
#include "platform/vst3/Vst3MidiMapping.h"
#include "platform/vst3/Vst3Ptr.h"
#include "platform/vst3/Vst3Units.h"
#include "plugin/base/KParameterMenu.h"
#include "plugin/host/KAudioPluginInterface.h"
#include "plugin/state/KHostChunk.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class KAudioPlugin;
class KModule;

namespace vst3process {
// Whether the calling thread is inside the adapter's process call: what it
// would tell the host from there waits for the host's UI thread.
bool InsideProcess();
}  // namespace vst3process

class KAudioPluginVST3Adapter : public vst3::IComponent,
                                public vst3::IAudioProcessor,
                                public vst3::IEditController,
                                public vst3::IEditController2,
                                public vst3::IUnitInfo,
                                public vst3::IMidiMapping,
                                public vst3::IInfoListener,
                                public KAudioPluginInterface {
public:
    // Parameter identifiers beside the plug-in's host parameter indices.
    static constexpr vst3::ParamID kMidiControllerBase = 10000;
    static constexpr int32_t kControllersPerChannel = 130;
    static constexpr vst3::ParamID kProgramChangeId = 32766;
    static constexpr vst3::ParamID kBypassId = 32767;
    static constexpr int32_t kProgramCount = 128;
    // Outgoing MIDI events kept between two blocks that hand them over; more
    // are dropped (a host that never takes them cannot fill memory).
    static constexpr int32_t kOutputEventCapacity = 1024;
    static constexpr int32_t kStateReadChunk = 4096;
    // The longest state stream setState reads: what a host chunk may
    // inflate to, since no stored form is larger than its tree.
    static constexpr std::int64_t kMaxStateBytes = kHostChunkInflateCap;
    // MIDI kept from blocks that met the plug-in held by a set-up or load
    // (KHeldMidi).
    static constexpr int32_t kHeldMidiCapacity = KHeldMidi::kCapacity;

    // Attaches the plug-in (its Initialize runs) with the host type "VST3";
    // with a module, holds a reference on it for the instance's life. The
    // object starts with one reference, the creator's.
    KAudioPluginVST3Adapter(std::unique_ptr<KAudioPlugin> plugin, KModule* module);
    ~KAudioPluginVST3Adapter() override;
    KAudioPluginVST3Adapter(const KAudioPluginVST3Adapter&) = delete;
    KAudioPluginVST3Adapter& operator=(const KAudioPluginVST3Adapter&) = delete;

    // --- FUnknown -------------------------------------------------------------
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    uint32_t addRef() override;
    uint32_t release() override;

    // --- IPluginBase ----------------------------------------------------------
    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult terminate() override;

    // --- IComponent -------------------------------------------------------------
    vst3::tresult getControllerClassId(vst3::TUID) override { return vst3::kNotImplemented; }
    vst3::tresult setIoMode(vst3::IoMode) override { return vst3::kNotImplemented; }
    int32_t getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, int32_t index, vst3::BusInfo& bus) override;
    vst3::tresult getRoutingInfo(vst3::RoutingInfo&, vst3::RoutingInfo&) override { return vst3::kNotImplemented; }
    vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, int32_t index, vst3::TBool state) override;
    vst3::tresult setActive(vst3::TBool state) override;
    // Both the component's and the controller's state: the whole plug-in.
    vst3::tresult setState(vst3::IBStream* state) override;
    vst3::tresult getState(vst3::IBStream* state) override;

    // --- IAudioProcessor ---------------------------------------------------------
    vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, int32_t numIns,
                                     vst3::SpeakerArrangement* outputs, int32_t numOuts) override;
    vst3::tresult getBusArrangement(vst3::BusDirection dir, int32_t index, vst3::SpeakerArrangement& arr) override;
    vst3::tresult canProcessSampleSize(int32_t symbolicSampleSize) override;
    uint32_t getLatencySamples() override;
    vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
    vst3::tresult setProcessing(vst3::TBool state) override;
    vst3::tresult process(vst3::ProcessData& data) override;
    uint32_t getTailSamples() override;

    // --- IEditController ----------------------------------------------------------
    vst3::tresult setComponentState(vst3::IBStream*) override { return vst3::kNotImplemented; }
    int32_t getParameterCount() override { return parameters_.Count(); }
    vst3::tresult getParameterInfo(int32_t paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue value, vst3::String128 string) override;
    vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string, vst3::ParamValue& value) override;
    vst3::ParamValue normalizedParamToPlain(vst3::ParamID, vst3::ParamValue value) override { return value; }
    vst3::ParamValue plainParamToNormalized(vst3::ParamID, vst3::ParamValue value) override { return value; }
    vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
    vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
    // A new editor view for the name "editor" (exactly), owned by the host;
    // null for any other name.
    vst3::IPlugView* createView(vst3::FIDString name) override;

    // --- IEditController2 -----------------------------------------------------------
    vst3::tresult setKnobMode(int32_t mode) override;
    vst3::tresult openHelp(vst3::TBool) override { return vst3::kResultFalse; }
    vst3::tresult openAboutBox(vst3::TBool) override { return vst3::kResultFalse; }

    // --- IUnitInfo --------------------------------------------------------------------
    int32_t getUnitCount() override { return 1; }
    vst3::tresult getUnitInfo(int32_t unitIndex, vst3::UnitInfo& info) override;
    int32_t getProgramListCount() override { return 1; }
    vst3::tresult getProgramListInfo(int32_t listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult getProgramName(vst3::ProgramListID listId, int32_t programIndex, vst3::String128 name) override;
    vst3::tresult getProgramInfo(vst3::ProgramListID, int32_t, const char*, vst3::String128) override {
        return vst3::kResultFalse;
    }
    // The plug-in's own key names (KAudioPlugin::GetMIDIKeyName, channel 0).
    vst3::tresult hasProgramPitchNames(vst3::ProgramListID, int32_t) override;
    vst3::tresult getProgramPitchName(vst3::ProgramListID, int32_t, int16_t pitch, vst3::String128 name) override;
    vst3::UnitID getSelectedUnit() override { return selectedUnit_; }
    vst3::tresult selectUnit(vst3::UnitID unitId) override;
    vst3::tresult getUnitByBus(vst3::MediaType, vst3::BusDirection, int32_t, int32_t, vst3::UnitID&) override {
        return vst3::kResultFalse;
    }
    vst3::tresult setUnitProgramData(int32_t, int32_t, vst3::IBStream*) override { return vst3::kResultFalse; }

    // --- IMidiMapping --------------------------------------------------------------------
    vst3::tresult getMidiControllerAssignment(int32_t busIndex, int16_t channel, vst3::CtrlNumber controller,
                                              vst3::ParamID& id) override;

    // --- IInfoListener ---------------------------------------------------------------------
    vst3::tresult setChannelContextInfos(vst3::IAttributeList* list) override;

    // --- the host services of the plug-in interface ------------------------------------------
    // Right and middle presses open the host's context menu for the
    // parameter (see OpenParameterContextMenu); the left-button gestures keep
    // the interface's edit brackets.
    void TouchAutomation(int32_t index, int32_t kind) override;
    void BeginEdit(int32_t index) override;
    void PerformEdit(int32_t index, double normalized) override;
    void EndEdit(int32_t index) override;
    void SendBypassAutomation() override;
    void GenerateMIDIEvent(int32_t offset, const uint8_t event[4]) override;
    void ReportLatency(int32_t samples) override;
    void UpdateParameterNames() override;
    // The editor asks for another size (width in the low, height in the high
    // 16 bits): the host frame is asked, unless the request comes from inside
    // a resize the adapter started itself (then 1 and nothing is sent). 0
    // while the editor is being attached or another resize runs.
    int32_t ChangeEditorSize(uint32_t widthAndHeight) override;

    // --- the editor view (KVst3Editor.h) ---------------------------------------------------
    class KEditor;
    KEditor* GetEditor() const { return editor_; }
    // The open editor view as the host knows it (no reference).
    vst3::IPlugView* GetEditorView() const { return editorView_; }
    void SetEditorView(vst3::IPlugView* view) { editorView_ = view; }

    // --- the pieces of process and of the parameter side ----------------------------------------
    // One host parameter point (bypass, program change, MIDI controller or a
    // host parameter of the plug-in).
    void ApplyHostParameterChange(vst3::ParamID id, int32_t offset, double value);
    // Fills the interface's transport record from the host's context
    // (nullptr: the reset record).
    void FillTransport(const vst3::ProcessContext* context);
    // Mouse codes of the menu request.
    static constexpr int32_t kRightPress = 1;
    static constexpr int32_t kMiddlePress = 2;
    // The host's context menu for host parameter index, for a mouse press
    // (code kRightPress or kMiddlePress, the window's modifier bits, the point
    // in editor window coordinates). True when a host menu was shown.
    bool OpenParameterContextMenu(int32_t index, int32_t code, uint8_t modifiers, int32_t x, int32_t y);
    // The host's frame of the editor view (no reference); the view sets it.
    void SetPlugFrame(vst3::IPlugFrame* frame) { plugFrame_ = frame; }
    vst3::IPlugFrame* GetPlugFrame() const { return plugFrame_; }
    // Set while the adapter itself resizes the view through the frame.
    bool IsResizeInProgress() const { return resizeInProgress_; }
    // While the view asks for a size as one of a fixed size (see ChangeEditorSize).
    bool IsAskingAsFixedSize() const { return askingAsFixedSize_; }
    // The second half of the editor's last size request (see
    // ChangeEditorSize): the view's run-loop timer sends it once the host has
    // answered the first half with a size of its own, or after a while.
    void SendPendingEditorSize();
    // The host sized the view (onSize) while that second half waits.
    void NoteHostSize(int32_t width, int32_t height);
    void SetResizeInProgress(bool on) { resizeInProgress_ = on; }
    // Clear while the host resizes the view (onSize), so that the editor's
    // own size report is not sent back to the host.
    void SetHostResizeEnabled(bool on) { hostResizeEnabled_ = on; }
    // The view tells its adapter it goes.
    void ForgetEditor(KEditor* editor);
    // The host's UI thread (the editor's run-loop timer, the controller's
    // calls): a latency the host has not been told yet goes to it now, as
    // restartComponent with the latency flag. Never from process, and never
    // for a latency the host already has (told, or read by getLatencySamples).
    void DeliverLatencyNotice();
    khost::KEditorGui& EditorGui() { return editorGui_; }
    // The plug-in's menu of a parameter and its commands (KParameterMenu.h).
    virtual std::vector<KParameterMenuItem> GetParameterMenuItems(int32_t index);
    virtual void ExecuteParameterMenuItem(int32_t index, int32_t command);

    // --- read by tests ----------------------------------------------------------------------------
    const KString& GetTrackName() const { return trackName_; }
    uint32_t GetTrackColour() const { return trackColour_; }
    // How often the channel context brought a new name or colour.
    int32_t GetChannelContextChanges() const { return channelContextChanges_; }
    int32_t GetKnobMode() const { return knobMode_; }
    bool IsActive() const { return isActive_; }
    bool IsProcessing() const { return isProcessing_; }
    int32_t PendingHostValueCount();
    int32_t QueuedOutputEventCount() const { return static_cast<int32_t>(outputEvents_.size()); }
    // Messages that met the held MIDI's room full since construction.
    uint32_t HeldMidiLost() const { return heldMidi_.Lost(); }

private:
    struct PendingValue {
        vst3::ParamID id;
        double value;
    };
    // An outgoing event with its own copy of a data event's bytes.
    struct QueuedEvent {
        vst3::Event event;
        uint8_t bytes[4];
    };

    void CreateAudioBuses();
    void RemoveAudioBuses();
    void AddEventBus(std::vector<KVst3Bus>& list, const char* name);
    void BuildParameterList();
    // The channel tables sized for the plug-in's buses and channel slots.
    void SizeChannelTables();
    // ApplySetup with the channel tables following it.
    void RunSetup(bool onlyIfChanged);
    // Runs body with the re-entry flag taken, or answers false when it is busy.
    template <typename Body>
    bool WithReentryFlag(Body&& body);
    void DeliverOutputEvents(vst3::IEventList& list);
    void ClearPendingHostValues();
    // A block that met the plug-in held: its MIDI events and MIDI controller
    // points are kept, its input is passed through on the host's buffers.
    void HoldMidi(vst3::ProcessData& data);
    void PassHostBuffers(const vst3::ProcessData& data);
    bool PluginHasInputs() const;

    std::atomic<uint32_t> refCount_{1};
    vst3::SpeakerArrangement inputArrangement_ = vst3::kSpeakerArrStereo;
    vst3::SpeakerArrangement outputArrangement_ = vst3::kSpeakerArrStereo;
    bool initialized_ = false;
    vst3::Vst3Ptr<vst3::FUnknown> hostContext_;
    vst3::Vst3Ptr<vst3::IComponentHandler> componentHandler_;
    KCriticalSectionLock outputEventsLock_;
    std::vector<QueuedEvent> outputEvents_;  // room for kOutputEventCapacity from construction
    // Only the processing thread touches it.
    KHeldMidi heldMidi_;
    // A bypass point that met the parameter lock busy (a save reads the
    // bypass under it): 0 or 1, set at the next block that has the lock.
    // Written by the processing thread, read by the controller's
    // getParamNormalized (the host's latest bypass is the held one).
    static constexpr int8_t kNoHeldBypass = -1;
    std::atomic<int8_t> heldBypass_{kNoHeldBypass};
    // A latency reported inside process waits here for the UI thread; the
    // latency the host has is the one it was told or read last.
    std::atomic<bool> latencyNoticePending_{false};
    std::atomic<int32_t> announcedLatency_{0};
    std::vector<PendingValue> pendingHostValues_;
    KCriticalSectionLock pendingHostValuesLock_;
    bool isProcessing_ = false;
    bool isActive_ = false;
    std::atomic<int32_t> reentryFlag_{0};
    vst3::IPlugView* editorView_ = nullptr;  // no reference: the host owns it
    KEditor* editor_ = nullptr;              // the same view as our object
    vst3::IPlugFrame* plugFrame_ = nullptr;
    bool resizeInProgress_ = false;
    bool askingAsFixedSize_ = false;
    int32_t pendingWidth_ = 0;
    int32_t pendingHeight_ = 0;
    int32_t pendingTicks_ = 0;
    // Timer ticks the second half waits at most for the host's answer.
    static constexpr int32_t kPendingSizeTicks = 20;
    bool hostResizeEnabled_ = true;
    khost::KEditorGui editorGui_;
    KVst3BusLists buses_;
    KVst3ParameterList parameters_;
    std::unique_ptr<KHostParameterReader> reader_;
    vst3::UnitID selectedUnit_ = vst3::kRootUnitId;
    int32_t knobMode_ = vst3::kCircularMode;
    KString trackName_;
    uint32_t trackColour_ = 0;
    int32_t channelContextChanges_ = 0;
    // Channel pointer tables of process: slots per bus times buses.
    std::vector<float*> inputTable_;
    std::vector<float*> outputTable_;
};
