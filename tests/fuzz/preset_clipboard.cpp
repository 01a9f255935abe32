// Clipboard texts are outside input: whatever text the clipboard holds is
// pasted as settings into a signal generator and a parameter group through
// their preset managers, then copied back and pasted again. Nothing may
// crash, leak or pass the bounds; a refused text changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gui/windows/KClipboard.h"
#include "modulation/generator/KSignalGenerator.h"
#include "plugin/parameters/kinds/KParameterGroup.h"
#include "presets/generator/KGeneratorPresetManager.h"
#include "presets/groups/KPresetManagerPluginGroup.h"
#include "support/StatePlugin.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testsupport::StatePlugin* plugin = new testsupport::StatePlugin();
    static KSignalGenerator* generator = new KSignalGenerator();
    auto& group = *static_cast<KParameterGroup*>(plugin->GetParameter(0));

    std::string text(reinterpret_cast<const char*>(data), size);
    KClipboard::SetText(KString::FromUtf8(text));

    KGeneratorPresetManager generatorManager(*generator);
    KPresetManagerPluginGroup groupManager(group, KString("Fuzz"), 28);
    groupManager.SetTarget(&groupManager.GroupPart(), KString("Fuzz"),
                           KString("/nonexistent-vexholt-fuzz/Fuzz.presets"));
    if (generatorManager.ClipboardPaste(nullptr)) {
        Check(generator->Harmonics().count >= 1 && generator->Harmonics().count <= 256);
        // What was taken copies and pastes again.
        Check(generatorManager.ClipboardCopy(nullptr));
        generatorManager.ClipboardPaste(nullptr);
    }
    KClipboard::SetText(KString::FromUtf8(text));
    if (groupManager.ClipboardPaste(nullptr)) Check(groupManager.ClipboardCopy(nullptr));
    return 0;
}
