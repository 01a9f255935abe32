// A stored ordered module list comes from a project file or preset that may
// be damaged or made up: whatever the "Plugins" tree and the order codes
// hold, loading it into the list must not crash, index past the order table
// or the module list, run a module twice, or leave the list unable to
// process audio; and what was loaded stores and loads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plugin/lists/KOrder.h"
#include "support/FuzzByteReader.h"
#include "support/OrderTestModules.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

const char* const kNames[] = {"Tag1", "Tag2", "Tag3", "Tag4", "Clip", "Gain", "Unknown", "tag2"};
const char* const kKeys[] = {"Name", "FullName", "Enabled", "Renamed"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static KOrder* list = [] {
        auto* order = new KOrder();
        testsupport::RegisterOrderTestTypes(order->Registry());
        order->Initialize();
        order->SetHostSampleRate(48000.0);
        order->Setup();
        return order;
    }();
    testsupport::FuzzByteReader in(data, size);
    KXmlNode root(KString("KOrdersettings"));
    for (const char* key : {"Order", "#Order"}) {
        if (in.Byte() % 2 != 0) continue;
        KVariant v;
        v.SetInteger(in.Int(200, -20));
        root.SetAttribute(KXmlName(KString::FromLatin1(key)), v);
    }
    KXmlNode* plugins = in.Byte() % 9 == 0 ? nullptr : root.GetOrAddSubItem(KString("Plugins"));
    KXmlNode* item = nullptr;
    while (in.More() && plugins != nullptr) {
        const uint8_t op = in.Byte();
        if (op % 3 == 0 || item == nullptr) {
            item = plugins->AddSubItem(op % 17 == 0 ? KString("Other") : KString("Plugin"));
            if (op % 23 == 0) continue;  // no "Name"
            KVariant v;
            v.SetText(KString::FromLatin1(kNames[in.Byte() % 8]));
            item->SetAttribute(KXmlName("Name"), v);
        } else {
            KVariant v;
            if (op % 3 == 1) {
                v.SetInteger(in.Int(200, -20));
            } else {
                v.SetText(KString::FromLatin1(kNames[in.Byte() % 8]));
            }
            item->SetAttribute(KXmlName(KString::FromLatin1(kKeys[in.Byte() % 4])), v);
        }
    }
    list->LoadWarnings().Clear();
    list->Store(root, KStoreContext{0u});
    const int32_t modules = list->GetSlotCount();
    Check(modules <= KAudioPluginListBase::kMaxModules);
    Check(list->Order().GetCount() == modules);
    std::vector<int32_t> seen(static_cast<std::size_t>(modules), 0);
    for (int32_t p = 0; p < KAudioPluginListBase::kMaxModules; ++p) {
        const int32_t index = list->GetOrderAt(p);
        Check(index >= -1 && index < modules);
        if (index >= 0) ++seen[static_cast<std::size_t>(index)];
    }
    for (int32_t n : seen) Check(n == 1);

    constexpr int32_t kBlock = 256;
    static std::vector<float> buffers(8 * kBlock);
    for (int32_t i = 0; i < 4 * kBlock; ++i) buffers[static_cast<std::size_t>(i)] = 0.25f;
    const int32_t stride = list->GetChannelStride();
    Check(stride >= 2 && stride <= 4);
    float* ins[8] = {};
    float* outs[4] = {};
    for (int32_t c = 0; c < stride; ++c) {
        ins[c] = buffers.data() + (c % 2) * kBlock;
        ins[stride + c] = buffers.data() + (2 + c % 2) * kBlock;
        outs[c] = buffers.data() + (4 + c % 4) * kBlock;
    }
    list->ProcessBasicPlugin(ins, outs, kBlock);
    for (int32_t i = 0; i < kBlock; ++i) Check(std::isfinite(outs[0][i]) && std::isfinite(outs[1][i]));

    KXmlNode first(KString("KOrdersettings"));
    list->Store(first, KStoreContext{1u});
    list->Store(first, KStoreContext{0u});
    KXmlNode second(KString("KOrdersettings"));
    list->Store(second, KStoreContext{1u});
    Check(first.Compare(second) == 0);
    return 0;
}
