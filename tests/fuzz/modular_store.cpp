// A stored chain of modules comes from a project file or preset that may be
// damaged or made up: whatever the "Plugins" tree holds, loading it into the
// modular container must not crash or index past the grid, its columns,
// channels or notes, and the container must go on processing audio.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plugin/modular/KAudioPluginModular.h"
#include "support/FuzzByteReader.h"
#include "support/GainTestPlugin.h"
#include "support/PassThroughPlugin.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

std::unique_ptr<KAudioPlugin> MakePassThrough() { return std::make_unique<testsupport::PassThroughPlugin>(); }

std::unique_ptr<KAudioPlugin> MakeDelayed() {
    auto plugin = std::make_unique<testsupport::GainTestPlugin>();
    plugin->latency = 37;
    return plugin;
}

KPluginConstruction Construction() {
    KPluginConstruction c;
    c.typeIdentifier = KString("FuzzModular");
    c.category = KString("Tools");
    return c;
}

class FuzzModular : public KAudioPluginModular {
public:
    FuzzModular() : KAudioPluginModular(Construction()) {
        SetClassName(KString("KFuzzModular"), KString("Tools"));
        const struct {
            const char* key;
            int32_t inputs;
            int32_t outputs;
            std::unique_ptr<KAudioPlugin> (*factory)();
        } types[] = {{"VolPan", 1, 1, &MakePassThrough},
                     {"Ratio", 2, 1, &MakeDelayed},
                     {"Free", -1, -2, &MakePassThrough},
                     {"Source", 0, 1, &MakePassThrough}};
        for (const auto& t : types) {
            KModuleType type;
            type.key = KString::FromLatin1(t.key);
            type.inputMode = t.inputs;
            type.outputMode = t.outputs;
            type.factory = t.factory;
            Registry().Add(type);
        }
    }
};

const char* const kKeys[] = {"X",
                             "Y",
                             "Enabled",
                             "Mute",
                             "DWB",
                             "BankCount",
                             "CurrentBank",
                             "InputCount",
                             "MaskIn",
                             "MaskInSteal",
                             "InputIndex0",
                             "InputIndex1",
                             "InputIndex5",
                             "InputSteal0",
                             "OutputCount",
                             "MaskOut",
                             "FeedbackChannel",
                             "FeedbackGain",
                             "MIDIChannel",
                             "NoteMin",
                             "NoteMax",
                             "EnableMIDIInput",
                             "Bank",
                             "BankUpdateLevel",
                             "BankUpdateRoot",
                             "Renamed",
                             "Bypass",
                             "SynchronizePhaseIndex",
                             "TSustainOn",
                             "TCC"};
constexpr std::size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);
const char* const kNames[] = {"VolPan", "Ratio", "Free", "Source", "Unknown", "volpan"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static FuzzModular* modular = [] {
        auto* m = new FuzzModular();
        m->Initialize();
        m->SetHostSampleRate(48000.0);
        m->Setup();
        return m;
    }();
    testsupport::FuzzByteReader in(data, size);
    KXmlNode root(in.Byte() % 4 == 0 ? KString("KRatioMBsettings") : KString("KFuzzModularsettings"));
    KXmlNode* parent = &root;
    if (in.Byte() % 5 == 0) parent = root.AddSubItem(KString("band0"));
    KXmlNode* plugins = in.Byte() % 7 == 0 ? nullptr : parent->GetOrAddSubItem(KString("Plugins"));
    for (int32_t c = 0; c < 8 && in.More(); ++c) {
        if (in.Byte() % 3 != 0) continue;
        KVariant v;
        v.SetInteger(in.Int(80, -8));
        parent->GetOrAddSubItem(KString::FromLatin1("Output" + std::to_string(c)))
            ->SetAttribute(KXmlName("Enabled"), v);
    }
    KXmlNode* item = nullptr;
    while (in.More() && plugins != nullptr) {
        const uint8_t op = in.Byte();
        if (op % 4 == 0 || item == nullptr) {
            item = plugins->AddSubItem(KString("Plugin"));
            KVariant v;
            v.SetText(KString::FromLatin1(kNames[in.Byte() % 6]));
            item->SetAttribute(KXmlName("Name"), v);
            v.SetInteger(in.Byte() % 9);
            item->SetAttribute(KXmlName("X"), v);
            v.SetInteger(in.Byte() % 19);
            item->SetAttribute(KXmlName("Y"), v);
        } else if (op % 4 == 1) {
            KVariant v;
            v.SetDouble(static_cast<double>(in.Int(80, -8)) / 7.0);
            item->SetAttribute(KXmlName(KString::FromLatin1(kKeys[in.Byte() % kKeyCount])), v);
        } else {
            KVariant v;
            v.SetInt64(static_cast<int64_t>(in.Int(80, -8)) << (in.Byte() % 40));
            item->SetAttribute(KXmlName(KString::FromLatin1(kKeys[in.Byte() % kKeyCount])), v);
        }
    }
    modular->LoadWarnings().Clear();
    modular->Store(root, KStoreContext{0u});
    Check(modular->GetSlotCount() <= modular->GetColumnCount() * modular->GetRowCount());

    constexpr int32_t kBlock = 256;
    static std::vector<float> buffers(8 * kBlock);
    for (int32_t i = 0; i < 2 * kBlock; ++i) buffers[static_cast<std::size_t>(i)] = 0.25f;
    // One table entry per channel of the stride, bus by bus.
    const int32_t stride = modular->GetChannelStride();
    Check(stride >= 2 && stride <= 4);
    float* ins[4] = {buffers.data(), buffers.data() + kBlock, buffers.data(), buffers.data() + kBlock};
    float* outs[4] = {buffers.data() + 2 * kBlock, buffers.data() + 3 * kBlock, buffers.data() + 4 * kBlock,
                      buffers.data() + 5 * kBlock};
    modular->ProcessBasicPlugin(ins, outs, kBlock);
    for (int32_t i = 0; i < kBlock; ++i) Check(std::isfinite(outs[0][i]) && std::isfinite(outs[1][i]));

    // The same chain through a context of its own: laid out, begun and run
    // (these modules refuse contexts; the run must say so and touch nothing
    // beyond the buffers).
    static std::vector<std::max_align_t> record;
    record.assign(static_cast<std::size_t>(modular->GetContextSize(nullptr)) / sizeof(std::max_align_t) + 1, {});
    modular->GetContextSize(record.data());
    auto* context = reinterpret_cast<KProcessContext*>(record.data());
    const KContextNote note{in.Int(140, -6), in.Int(20, -2), static_cast<double>(in.Int(80, -8)) / 64.0};
    modular->BeginContext(&note, context);
    const int32_t result = modular->ProcessModule(nullptr, context, ins, outs, kBlock, (size & 1u) != 0);
    Check(result == KProcessContext::kRan || result == KProcessContext::kRefused);
    context->~KProcessContext();

    // What was loaded stores and loads back to the same tree.
    KXmlNode first(KString("KFuzzModularsettings"));
    modular->Store(first, KStoreContext{1u});
    modular->Store(first, KStoreContext{0u});
    KXmlNode second(KString("KFuzzModularsettings"));
    modular->Store(second, KStoreContext{1u});
    Check(first.Compare(second) == 0);
    return 0;
}
