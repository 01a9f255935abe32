// Editor definitions are outside input (the plug-in definition's image
// layout): any "control" elements with any attributes are built by the
// product's editor builder into a fresh editor, and every control it made is
// painted once by the software drawer. A refusal is a KException (the
// element's "Error loading control ..." text); nothing may crash, leak,
// hang or ask for more memory than the fuzzer's limit (scripts/fuzz.sh runs
// the targets with -rss_limit_mb, which also bounds a single allocation).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/errors/KException.h"
#include "gui/drawing/bitmaps/KBitmap.h"
#include "gui/drawing/images/KImageLibrary.h"
#include "gui/drawing/software/KDrawerToKBitmap.h"
#include "io/codecs/KVariant.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "plugin/product/editor/KEditorBuilder.h"
#include "support/FuzzTreeInput.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductHost.h"

namespace {

// The product's image names, as small blank pictures: strips whose frame
// heights the product's own definition names, so its layout builds.
struct Picture {
    const char* name;
    int32_t width, height;
};
constexpr Picture kPictures[] = {
    {"bg", 240, 140},         {"a", 20, 20},          {"b", 20, 20},           {"copy", 20, 20},
    {"presetprev", 20, 20},   {"presetnext", 20, 20}, {"undo", 20, 20},        {"redo", 20, 20},
    {"bypass", 20, 40},       {"logo", 40, 20},       {"meter", 20, 320},      {"meterstress", 20, 64},
    {"metervarimu", 20, 64},  {"meter76", 20, 64},    {"meterdb160", 20, 64},  {"BypassStress", 20, 40},
    {"BypassVarimu", 20, 40}, {"Bypass76", 20, 40},   {"BypassDB160", 20, 40}, {"xy", 40, 40},
    {"order", 40, 48},        {"gainin", 20, 1192},   {"gainout", 20, 1192},   {"knobwet", 46, 460},
    {"knob", 114, 228},       {"knobsmall", 64, 128},
};

struct Rig {
    Rig() {
        for (const Picture& p : kPictures) {
            auto entry = std::make_unique<KImageEntry>();
            entry->SetLoaded(KBitmap(KSize{p.width, p.height}));
            images.Add(KString::FromLatin1(p.name), std::move(entry));
        }
    }
    HeadlessWindowRig windows;
    testsupport::ProductHost product;
    KImageLibrary images;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    KXmlNode definition;
    if (!testsupport::LoadFuzzTree(data, size, definition)) return 0;
    // A definition without its background is refused before any control.
    if (!definition.HasAttribute(KXmlName("Background"))) {
        KVariant background;
        background.SetText(KString("bg"));
        definition.SetAttribute(KXmlName("Background"), background);
    }
    auto editor = std::make_unique<KCustomPluginEditor>(nullptr, KString("Editor"), *rig.product.plugin);
    editor->SetImageLibrary(&rig.images);
    try {
        BuildPluginGUI(*editor, &definition);
    } catch (const KException&) {
        // The controls made before the failing element stay and are painted.
    }
    KBitmap picture(KSize{256, 160});
    KDrawerToKBitmap drawer(&picture);
    drawer.SetClipRect(KRect{0, 0, 255, 159});
    for (int32_t i = 0; i < editor->ChildCount(); ++i) {
        try {
            editor->Child(i)->Paint(drawer);
        } catch (const KException&) {}
    }
    editor.reset();
    rig.product.plugin->DestroyPluginWindow();
    return 0;
}
