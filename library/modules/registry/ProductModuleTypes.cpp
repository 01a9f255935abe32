#include "modules/registry/ProductModuleTypes.h"

#include "modules/dynamics/KVandrel.h"
#include "modules/ratio/KRatio.h"
#include "modules/ratio/KRatioMB.h"
#include "modules/volpan/KSFVolumePanorama.h"
#include "plugin/lists/KOrder.h"

namespace {

struct TypeRow {
    const char* key;
    const char* name;
    const char* displayName;
    const char* category;
    std::unique_ptr<KAudioPlugin> (*factory)();
    int32_t inputs;
    int32_t outputs;
    int32_t midiInput;
};

// One line per building block.
// clang-format off
const TypeRow kRows[] = {
    {"Vandrel", "Vandrel", "Vandrel",           "Dynamics",        &CreateVandrel, 2, 1, 0},
    {"Ratio",   "Ratio",   "Ratio",             "Building blocks", &CreateRatio,   2, 1, 0},
    {"RatioMB", "RatioMB", "RatioMB",           "Building blocks", &CreateRatioMB, 2, 1, 0},
    {"Order",   "Order",   "Order",             "Modular",         &CreateOrder,   2, 1, 0},
    {"VolPan",  "VolPan",  "Volume & Panorama", "Utility",         &CreateSFVolumePanorama, 1, 1, 0},
};
// clang-format on

KString TypeText(const char* text) { return KString::FromLatin1(text); }

}  // namespace

void RegisterProductModuleTypes(KModuleTypeRegistry& registry) {
    for (const TypeRow& row : kRows) {
        KModuleType type;
        type.key = TypeText(row.key);
        type.typeName = TypeText(row.name);
        type.displayName = TypeText(row.displayName);
        type.category = TypeText(row.category);
        type.factory = row.factory;
        type.inputMode = row.inputs;
        type.outputMode = row.outputs;
        type.midiInput = row.midiInput;
        registry.Add(std::move(type));
    }
}

std::unique_ptr<KAudioPlugin> CreateOrder() {
    auto order = std::make_unique<KOrder>();
    RegisterProductModuleTypes(order->Registry());
    return order;
}
