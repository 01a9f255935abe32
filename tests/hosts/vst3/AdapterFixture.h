#pragma once
// The VST 3 adapter driven like a host drives it, around a plug-in whose
// parameter count, buses and MIDI use a test chooses: host objects of the
// render host (context, streams, parameter changes, event lists), a
// recording component handler and a block helper.
#include "HostParameterPlugin.h"
#include "Vst3HostObjects.h"
#include "hosts/vst3/adapter/KAudioPluginVST3Adapter.h"
#include "plugin/midi/KMIDIProcessorBase.h"
#include "plugin/parameters/kinds/KParameterBool.h"
#include "plugin/parameters/kinds/KParameterList.h"

#include <memory>
#include <string>
#include <vector>

namespace vst3test {

struct PluginShape {
    int32_t parameters = 3;
    int32_t inputs = 1;
    int32_t outputs = 1;
    bool midiInput = false;
    bool midiOutput = false;
    // An on/off and a five-item list parameter after the continuous ones.
    bool kinds = false;
};

class Vst3TestPlugin : public testsupport::HostParameterPlugin {
public:
    explicit Vst3TestPlugin(const PluginShape& shape) {
        for (int32_t i = 0; i < shape.parameters; ++i) AddValue(("Value" + std::to_string(i)).c_str());
        if (shape.kinds) {
            onOff_.Define(this, KString("Switch"), KString(), KString(), false, 0, true);
            onOff_.SetFlagA(KParameterBase::kPublic, true);
            static const char* const kItems[] = {"A", "B", "C", "D", "E"};
            list_ = std::make_unique<KParameterList>(kItems, 5);
            list_->Define(this, KString("Choice"), KString(), KString(), 2);
            list_->SetFlagA(KParameterBase::kPublic, true);
        }
        SetBusCounts(shape.inputs, shape.outputs);
        Options().midiInput = shape.midiInput;
        Options().midiOutput = shape.midiOutput;
        Options().maxChannels = 2;
        programs_.plugin = this;
        MIDIProcessor().AddChild(programs_);
    }
    void Setup_Locked() override {
        ++setups;
        HostParameterPlugin::Setup_Locked();
    }

    // Names key 60 when keyNames is set.
    bool GetMIDIKeyName(int32_t, int32_t key, KString& name) override {
        if (!keyNames || (key != 60 && key != -1)) return false;
        name = KString("Middle C");
        return true;
    }

    int32_t setups = 0;
    bool keyNames = false;
    std::vector<int32_t> programs;

private:
    struct ProgramRecorder : KMIDIProcessorBase {
        void ProcessProgramChange(int32_t, double, uint8_t, uint8_t program) override {
            plugin->programs.push_back(program);
        }
        Vst3TestPlugin* plugin = nullptr;
    };
    ProgramRecorder programs_;
    KParameterBool onOff_;
    std::unique_ptr<KParameterList> list_;
};

// A component handler that records what the adapter tells the host; with
// echo set, a performEdit calls back the adapter's parameter point path the
// way a host that echoes automation at once would.
class RecordingHandler final : public render::HostObject<vst3::IComponentHandler> {
public:
    struct Call {
        char kind;  // 'b'egin, 'p'erform, 'e'nd, 'r'estart
        vst3::ParamID id;
        double value;
    };
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::tresult beginEdit(vst3::ParamID id) override;
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult endEdit(vst3::ParamID id) override;
    vst3::tresult restartComponent(int32_t flags) override;

    std::vector<Call> calls;
    KAudioPluginVST3Adapter* echoTo = nullptr;
    vst3::ParamID echoId = 0;
    vst3::IComponentHandler3* handler3 = nullptr;  // offered when set (not counted)
};

class AdapterFixture {
public:
    explicit AdapterFixture(const PluginShape& shape = PluginShape());
    ~AdapterFixture();

    KAudioPluginVST3Adapter& Adapter() { return *adapter_; }
    Vst3TestPlugin& Plugin() { return *plugin_; }
    RecordingHandler& Handler() { return *handler_.Get(); }
    // initialize with a host context, rate 48000, 64-sample blocks, active, processing.
    void Start();

    // One block with the given changes and events (either may be nullptr);
    // audio: stereo in and out of count samples unless noAudio.
    vst3::tresult Block(int32_t count, vst3::IParameterChanges* changes, vst3::IEventList* events,
                        vst3::ProcessContext* context = nullptr, vst3::IEventList* outputEvents = nullptr,
                        bool noAudio = false);
    std::vector<float>& Output(int32_t channel) { return out_[static_cast<std::size_t>(channel)]; }

private:
    Vst3TestPlugin* plugin_ = nullptr;
    KAudioPluginVST3Adapter* adapter_ = nullptr;
    vst3::Vst3Ptr<RecordingHandler> handler_;
    vst3::Vst3Ptr<render::HostApplication> host_;
    std::vector<float> in_[2];
    std::vector<float> out_[2];
};

// While set, this program's product factory throws.
extern bool gProductFails;

// Adds one point to the list's queue for id.
void AddPoint(render::ParameterChangeList& list, vst3::ParamID id, int32_t offset, double value);

}  // namespace vst3test
