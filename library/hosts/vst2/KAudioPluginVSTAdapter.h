#pragma once
// The object a VST 2 host sees as the plug-in: the effect record and its
// dispatcher (vst2::EffectBase) on one side, the framework's host-facing
// interface on the other. It owns the plug-in made through
// CreatePluginInstance, answers the host's queries from it (names, pins,
// parameters, programs, the state chunk), runs its blocks and carries its
// automation, latency reports and outgoing MIDI back to the host.
//
// Threads: construction, set-up and queries on the host's dispatcher thread;
// ProcessReplacing and GenerateMIDIEvent on the audio thread, where nothing
// allocates and no lock is waited for; ProcessEvents on any thread.
#include "core/memory/KUntouchedBlock.h"
#include "hosts/shared/KHeldMidi.h"
#include "hosts/shared/KHostParameterReader.h"
#include "hosts/shared/editor/KHostEditor.h"
#include "hosts/vst2/KVst2MidiQueue.h"
#include "io/streams/KMemoryStream.h"
#include "platform/vst2/Vst2EffectBase.h"
#include "plugin/host/KAudioPluginInterface.h"
#include "plugin/state/KHostChunk.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class KAudioPluginVSTAdapter : public vst2::EffectBase, public KAudioPluginInterface {
public:
    static constexpr int32_t kVendorVersion = 0x20900;
    // The adapter's bus tables hold at most this many channel slots per direction.
    static constexpr int32_t kMaxChannelSlots = 256;
    // Names the host gets for key names and parameters.
    static constexpr int32_t kParameterNameLength = 24;
    static constexpr int32_t kMidiKeyNameLength = 63;
    // The largest chunk setChunk reads, as the VST 3 adapter's state: what a
    // host chunk may inflate to, since no stored form is larger than its tree.
    static constexpr std::int64_t kMaxChunkBytes = kHostChunkInflateCap;

    // Takes the plug-in (and a reference on the framework module, when
    // given). Throws KException, after showing it to the user, when the
    // plug-in cannot be set up: the caller then has no effect to return.
    KAudioPluginVSTAdapter(vst2::audioMasterCallback host, std::unique_ptr<KAudioPlugin> plugin, int32_t uniqueId,
                           KModule* module = nullptr);
    ~KAudioPluginVSTAdapter() override;

    // --- lifecycle --------------------------------------------------------------------
    void Resume() override;
    void SetSampleRate(float rate) override;
    // The plug-in prepares for blocks of this size, so that no block the
    // host announced makes the audio thread grow a buffer.
    void SetBlockSize(int32_t size) override;

    // --- processing (KVst2Processing.cpp) -----------------------------------------------
    void ProcessReplacing(float** inputs, float** outputs, int32_t frames) override;
    void Process(float** inputs, float** outputs, int32_t frames) override;
    int32_t ProcessEvents(vst2::VstEvents* events) override;
    void GenerateMIDIEvent(int32_t offset, const uint8_t event[4]) override;

    // --- parameters, programs, chunks, automation (KVst2Parameters.cpp) -----------------
    void SetParameter(int32_t index, float value) override;
    float GetParameter(int32_t index) override;
    void GetParameterName(int32_t index, char* text, int32_t size) override;
    void GetParameterDisplay(int32_t index, char* text, int32_t size) override;
    void GetParameterLabel(int32_t index, char* text, int32_t size) override;
    void GetProgramName(char* text, int32_t size) override;
    int32_t GetChunk(void** data, bool isPreset) override;
    int32_t SetChunk(void* data, int32_t size, bool isPreset) override;
    int32_t GetAutomationState();
    void BeginEdit(int32_t index) override;
    void PerformEdit(int32_t index, double normalized) override;
    void EndEdit(int32_t index) override;
    void ReportLatency(int32_t samples) override;
    void UpdateParameterNames() override;
    void NotifyPresetChanged() override;

    // --- host queries and channel layout (KVst2Queries.cpp) ------------------------------
    bool GetEffectName(char* text, int32_t size) override;
    bool GetVendorString(char* text, int32_t size) override;
    bool GetProductString(char* text, int32_t size) override;
    int32_t GetVendorVersion() override { return kVendorVersion; }
    int32_t CanDo(const char* text) override;
    bool GetInputProperties(int32_t index, vst2::VstPinProperties* pin) override;
    bool GetOutputProperties(int32_t index, vst2::VstPinProperties* pin) override;
    bool SetSpeakerArrangement(vst2::VstSpeakerArrangement* input, vst2::VstSpeakerArrangement* output) override;
    int32_t GetMidiKeyName(int32_t channel, vst2::MidiKeyName* key) override;
    // A row the plug-in does not use now (a band above the active ones)
    // cannot be automated.
    bool CanParameterBeAutomated(int32_t index) override;

    // --- the editor (KVst2Editor.h) ----------------------------------------------------------
    class KEditor;
    // The editor asks for another size (width in the low, height in the high
    // 16 bits): the host is asked to resize its window; a host that does not
    // gets its windows around the editor resized. 0 while the editor is not
    // open, while it opens, or while another request runs.
    int32_t ChangeEditorSize(uint32_t widthAndHeight) override;
    khost::KEditorGui& EditorGui() { return editorGui_; }

    // --- state read by tests ---------------------------------------------------------------
    int32_t GetChannelsPerBus() const { return channelsPerBus_; }
    int32_t GetHostInputTotal() const { return hostInputTotal_; }
    int32_t GetHostOutputTotal() const { return hostOutputTotal_; }
    bool LayoutMatches() const { return layoutMatches_; }
    bool HostIsNotDreamII() const { return hostNotDreamII_; }
    const KVst2MidiQueue& IncomingMidi() const { return incoming_; }
    const KVst2MidiQueue& OutgoingMidi() const { return outgoing_; }

private:
    // The outgoing block handed to the host: the event block's head followed
    // by room for every event of a full queue. It lives in zeroed pages of
    // its own (outgoingRoom_), written only as far as a block's events go.
    struct OutgoingEvents {
        int32_t numEvents;
        intptr_t reserved;
        vst2::VstEvent* events[KVst2MidiQueue::kCapacity + 2];
    };
    OutgoingEvents& OutgoingBlock() { return *reinterpret_cast<OutgoingEvents*>(outgoingRoom_.get()); }

    bool IsOfflineLevel();
    void BuildChannelNames(bool inputs);
    bool PinProperties(int32_t index, vst2::VstPinProperties* pin, bool inputs);
    // The MIDI the plug-in generated in the block, to the host. In line:
    // every block asks, and almost every block has none.
    void SendOutgoingMidi() {
        const std::span<const vst2::VstMidiEvent> events = outgoing_.Take(false);
        if (!events.empty()) SendMidiEvents(events);
    }
    void SendMidiEvents(std::span<const vst2::VstMidiEvent> events);
    // The block's share of the host's MIDI (out of the block's usual road).
    [[gnu::noinline]] void ScheduleIncomingMidi(KAudioPlugin& plugin);
    // Keeps a value the host set while the parameters were held; the next
    // block, or the next value that finds them free, applies it.
    void Park(int32_t index, double value);
    // Applies the parked values (the caller holds the parameter lock, or
    // the block). In line, the flag read before it is taken: every block
    // asks and almost none finds a value parked, where a plain load costs
    // far less than the call and the locked exchange.
    void ApplyParkedValues() {
        if (anyParked_.load(std::memory_order_acquire)) TakeParkedValues();
    }
    void TakeParkedValues();

    std::unique_ptr<KHostParameterReader> reader_;
    // One slot per host parameter, from construction; kNotParked: none.
    static constexpr float kNotParked = __builtin_nanf("");
    // The latency the host was told last (its initial delay starts at 0).
    std::atomic<int32_t> announcedLatency_{0};
    std::unique_ptr<std::atomic<float>[]> parked_;
    int32_t parkedCount_ = 0;
    std::atomic<bool> anyParked_{false};
    KMemoryStream chunk_;
    // The host's MIDI waits here while a set-up or load holds the plug-in,
    // with the room the other formats' held MIDI has; beyond it an event is
    // counted (Dropped). Pages are written only as far as events go.
    static constexpr int32_t kIncomingMidiCapacity = KHeldMidi::kCapacity;
    // At most this much goes to the plug-in's queue in one block (half its
    // room); the rest of what was taken, and what came since, follows.
    static constexpr std::size_t kIncomingMidiPerBlock = KHeldMidi::kPerBlock;
    KVst2MidiQueue incoming_{kIncomingMidiCapacity};
    std::span<const vst2::VstMidiEvent> takenMidi_;
    std::size_t takenMidiNext_ = 0;
    KVst2MidiQueue outgoing_;
    KUntouchedBlock outgoingRoom_ = KUntouchedBlock::Pages(sizeof(OutgoingEvents));
    std::vector<KString> inputNames_;
    std::vector<KString> outputNames_;
    int32_t channelsPerBus_ = 2;
    int32_t hostInputTotal_ = 0;
    int32_t hostOutputTotal_ = 0;
    bool layoutMatches_ = true;
    bool hostNotDreamII_ = true;
    khost::KEditorGui editorGui_;
};
