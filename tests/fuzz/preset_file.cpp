// Preset files are outside input: any document the loader accepts becomes a
// manager's preset tree, is compacted, packed and unpacked again, browsed by
// path, loaded preset by preset into a parameter group and a signal
// generator, and randomized. Nothing may crash, leak or pass the bounds.
#include <cstddef>
#include <cstdint>

#include "core/errors/KException.h"
#include "core/math/KSharedRandom.h"
#include "io/streams/KMemoryStream.h"
#include "modulation/generator/KSignalGenerator.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "presets/generator/KGeneratorPresetManager.h"
#include "presets/groups/KPresetManagerPluginGroup.h"
#include "support/FuzzTreeInput.h"
#include "support/StatePlugin.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// A bound manager whose file never exists: the tree is what the input made.
void Bind(KPresetManager& manager, KPresetObject* target) {
    manager.SetTarget(target, KString("Fuzz"), KString("/nonexistent-vexholt-fuzz/Fuzz.presets"));
}

void Exercise(KPresetManager& manager, int32_t maxLoads) {
    KPresetList list;
    KPresetManager::CollectPresets(manager.PresetTree(), list, true);
    int32_t loads = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const KString path = KPresetManager::GetPresetPath(*list[i], list);
        const int32_t found = KPresetManager::FindPresetIndex(manager.PresetTree(), list, path);
        Check(found >= -1 && found < static_cast<int32_t>(list.size()));
        if (loads++ < maxLoads) manager.LoadPresetNode(*list[i]);
    }
    KXmlNode copy;
    try {
        manager.CopyRootPreset(0, copy);
    } catch (const KException&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testsupport::StatePlugin* plugin = new testsupport::StatePlugin();
    static KSignalGenerator* generator = new KSignalGenerator();
    auto& group = *static_cast<KParameterGroup*>(plugin->GetParameter(0));

    KPresetManagerPluginGroup groupManager(group, KString("Fuzz"), 28);
    Bind(groupManager, &groupManager.GroupPart());
    if (!testsupport::LoadFuzzTree(data, size, groupManager.PresetTree())) return 0;
    SharedRandom::SetState(size);

    // As read (full forms), then packed and read back from its own bytes.
    Exercise(groupManager, 8);
    KPresetManager::CompressPresets(groupManager.PresetTree());
    KMemoryStream packed;
    try {
        groupManager.PresetTree().SaveKBX(packed, false);
    } catch (const KException&) { return 0; }
    KGeneratorPresetManager generatorManager(*generator);
    Bind(generatorManager, generator);
    packed.Seek(0, 0);
    try {
        generatorManager.PresetTree().Load(packed);
    } catch (const KException&) { return 0; }
    Exercise(generatorManager, 2);
    Check(generator->Harmonics().count >= 1 && generator->Harmonics().count <= 256);
    groupManager.Randomize();
    generatorManager.Randomize();
    return 0;
}
