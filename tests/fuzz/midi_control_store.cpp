// Stored MIDI controllers, note controllers and arpeggiator settings arrive
// in presets and host states: any tree the loader accepts must read into
// them with every source, mode, count and value inside its range, drive a
// few blocks of the arpeggiator and write again.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/errors/KException.h"
#include "io/xml/KXmlNode.h"
#include "modulation/arpeggiator/KArp.h"
#include "modulation/controllers/KControllerSources.h"
#include "modulation/controllers/KPluginControllers.h"
#include "support/FuzzTreeInput.h"
#include "support/HostParameterPlugin.h"
#include "support/TestHostAdapter.h"

namespace {

class QuietHost : public KArpHost {
public:
    void SendArpNote(const KMIDINoteEvent& e) override {
        if (e.note < 0 || e.channel < 0 || e.channel > 15 || !(e.velocity >= 0.0 && e.velocity <= 1.0)) std::abort();
    }
    void ResetMIDIState() override {}
};

struct Fixture {
    Fixture() {
        auto p = std::make_unique<testsupport::HostParameterPlugin>();
        p->AddValue("Gain");
        plugin = p.get();
        host = std::make_unique<testsupport::TestHostAdapter>(std::move(p));
        // A controller may land on the oversampling choice, and every change
        // of it prepares the oversampler for the whole block: short blocks
        // keep that set-up cheap, which is not what is under test here.
        plugin->SetRequestedBlockSize(64);
        host->Configure(48000.0, 2, 2);
    }
    testsupport::HostParameterPlugin* plugin;
    std::unique_ptr<testsupport::TestHostAdapter> host;
};

bool Unit(double x) { return x >= 0.0 && x <= 1.0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KXmlNode root;
    if (!testsupport::LoadFuzzTree(data, size, root)) return 0;
    static Fixture fixture;
    KPluginControllers controllers(*fixture.plugin, 3);
    QuietHost arpHost;
    KArp arp(arpHost);
    const bool preset = size > 0 && (data[0] & 1) != 0;
    try {
        controllers.PrepareLoad(preset);
        controllers.Store(root, KStoreContext{0u}, preset);
        if (KXmlNode* node = root.FindSubItem(KString("Arp"))) arp.Store(*node, KStoreContext{0u}, true);
    } catch (const KException&) { return 0; }
    for (int32_t i = 0; i < controllers.ControllerCount(); ++i) {
        KMIDIController& c = controllers.Controller(i);
        const int32_t source = c.Controller().Value().Get();
        if (source < 0 || source >= controllersource::kCount) std::abort();
        if (!Unit(c.Value().Value().Get()) || !Unit(c.MaxValue().Value().Get()) || !Unit(c.Range().Value().Get()))
            std::abort();
        KNoteController& n = controllers.NoteController(i);
        if (n.mode < 0 || n.mode >= KNoteController::kModeCount) std::abort();
        if (n.Shift().Value().Get() < -48 || n.Shift().Value().Get() > 48) std::abort();
        double v = 0.0;
        for (int32_t key = 0; key < 128; key += 7) {
            if (n.MapNote(key, 0.5, v) && !Unit(v)) std::abort();
        }
    }
    if (arp.Steps().Value().Get() < 1 || arp.Steps().Value().Get() > 32) std::abort();
    if (arp.Bank().Value().Get() < 1 || arp.Bank().Value().Get() > 64) std::abort();
    if (arp.Channel().Value().Get() < 0 || arp.Channel().Value().Get() > 16) std::abort();
    if (arp.Rate().Value().Get() < 0 || arp.Rate().Value().Get() >= KArp::kRates) std::abort();
    const double tempo = arp.Tempo().Value().Get();
    if (!(tempo >= KArp::kTempoOff && tempo <= 3200.0)) std::abort();

    // The stored settings drive the controllers and the arpeggiator.
    arp.Enabled().Set(true);
    KMIDINoteEvent note;
    note.kind = KMIDINoteEvent::kNoteOn;
    note.velocity = 0.8;
    for (const int8_t key : {int8_t{0}, int8_t{60}, int8_t{127}}) {
        note.note = key;
        arp.ProcessNotePerformCore(note, true);
        controllers.ProcessNote(note, 0.0);
    }
    controllers.ProcessMIDIController(0, 1, 0.7);
    controllers.ProcessPitchBend(0, -1.0);
    KArpTransport transport;
    transport.tempo = size > 1 ? static_cast<double>(data[1]) : 120.0;
    transport.playing = preset;
    for (int32_t block = 0; block < 4; ++block) {
        arp.Process(1024, transport);
        transport.position += 1024.0 / 24000.0;
    }
    KXmlNode out;
    try {
        controllers.Store(out, KStoreContext{1u}, false);
        arp.Store(*out.GetOrAddSubItem(KString("Arp")), KStoreContext{1u}, true);
    } catch (const KException&) { return 0; }
    return 0;
}
