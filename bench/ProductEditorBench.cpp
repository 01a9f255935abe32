// The product's editor, built headless from its embedded definition and
// images, as a host opens it. Measured, each beside a baseline in the same run:
//   - open: CreateEditor, the native window, open, first layout (the images
//     decoded by the first round stay decoded, as in a host's second editor),
//     beside opening the plain editor root of a plug-in without contents;
//   - repaint: the whole editor painted at 640 x 590 and 1280 x 1180 by the
//     software drawer and by the OpenGL drawer on Mesa llvmpipe (offscreen
//     EGL), beside the background's stretch alone;
//   - idle: one GUI tick of an open editor while audio moves its meters (the
//     audio block itself is not timed), beside a tick over silence;
//   - memory: the heap an open editor holds, beside the plug-in instance's.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "gui/windows/KWindows.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "support/ControlTreePicture.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"

namespace {

struct OpenEditor {
    explicit OpenEditor(bool open = true) {
        testsupport::UseLargeScreen(rig);
        if (open) Open();
    }
    ~OpenEditor() { product.plugin->DestroyPluginWindow(); }
    bool Open() {
        editor = testsupport::OpenProductEditor(rig, *product.plugin);
        return editor != nullptr;
    }
    void Resize(int32_t width, int32_t height) { testsupport::ResizeProductEditor(rig, *editor, width, height); }
    FontTestHome fonts;  // the preset selector's text: the same font on every machine
    HeadlessWindowRig rig;
    testsupport::ProductHost product;
    KCustomPluginEditor* editor = nullptr;
};

// A plug-in whose editor is the plain root.
class PlainEditorPlugin : public KAudioPlugin {
public:
    PlainEditorPlugin() : KAudioPlugin(KPluginConstruction{}) { SetClassName(KString("Plain"), KString("Tools")); }
    int32_t LoadResources() override { return 1; }
};

void BM_EditorOpen(benchmark::State& state) {
    OpenEditor rig(false);
    for (auto _ : state) {
        if (!rig.Open()) {
            state.SkipWithError("the editor did not open");
            return;
        }
        state.PauseTiming();
        rig.product.plugin->DestroyPluginWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

void BM_EditorOpenPlainRoot(benchmark::State& state) {
    HeadlessWindowRig rig;
    PlainEditorPlugin plugin;
    for (auto _ : state) {
        plugin.CreateEditor();
        plugin.ShowEditorContents(false);
        plugin.SetEditorOpen(true);
        plugin.GetEditorRoot()->RootControl().ShowWindow();
        rig.Pump();
        state.PauseTiming();
        plugin.DestroyPluginWindow();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorOpenPlainRoot)->Unit(benchmark::kMillisecond);

// Argument: the editor's width (640 or 1280).
void BM_EditorRepaintSoftware(benchmark::State& state) {
    OpenEditor rig;
    const int32_t w = static_cast<int32_t>(state.range(0));
    rig.Resize(w, w * 1180 / 1280);
    const KSize size = rig.editor->GetEffectiveSize();
    KBitmap picture(size);
    KDrawerToKBitmap drawer(&picture);
    drawer.SetClipRect(KRect{0, 0, size.width - 1, size.height - 1});
    for (auto _ : state) testsupport::PaintControlTree(drawer, *rig.editor, KPoint{0, 0});
    state.counters["controls"] = rig.editor->ChildCount();
}
BENCHMARK(BM_EditorRepaintSoftware)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

void BM_EditorBackgroundOnlySoftware(benchmark::State& state) {
    OpenEditor rig;
    const int32_t w = static_cast<int32_t>(state.range(0));
    rig.Resize(w, w * 1180 / 1280);
    const KSize size = rig.editor->GetEffectiveSize();
    KBitmap picture(size);
    KDrawerToKBitmap drawer(&picture);
    drawer.SetClipRect(KRect{0, 0, size.width - 1, size.height - 1});
    for (auto _ : state) rig.editor->PaintContent(drawer);
}
BENCHMARK(BM_EditorBackgroundOnlySoftware)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

void RepaintOpenGL(benchmark::State& state, bool backgroundOnly) {
    OpenEditor rig;
    const int32_t w = static_cast<int32_t>(state.range(0));
    rig.Resize(w, w * 1180 / 1280);
    const KSize size = rig.editor->GetEffectiveSize();
    platform::GlTarget target{platform::GlTarget::Kind::Offscreen, nullptr, 0, size.width, size.height, nullptr};
    KDrawerOpenGL drawer;
    if (!drawer.CreateContext(target)) {
        state.SkipWithError("no offscreen OpenGL context");
        return;
    }
    for (auto _ : state) {
        drawer.BeginPaint(size.width, size.height, 1.0, 1.0);
        if (backgroundOnly)
            rig.editor->PaintContent(drawer);
        else
            testsupport::PaintControlTree(drawer, *rig.editor, KPoint{0, 0});
        drawer.EndPaint();
    }
    drawer.ReleaseContext();
}
void BM_EditorRepaintOpenGL(benchmark::State& state) { RepaintOpenGL(state, false); }
void BM_EditorBackgroundOnlyOpenGL(benchmark::State& state) { RepaintOpenGL(state, true); }
BENCHMARK(BM_EditorRepaintOpenGL)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorBackgroundOnlyOpenGL)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 1: a loud tone between ticks (the meters move); 0: silence.
void BM_EditorIdleTick(benchmark::State& state) {
    OpenEditor rig;
    std::vector<float> block(512);
    const bool loud = state.range(0) != 0;
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < block.size(); ++i, ++n)
            block[i] = loud ? static_cast<float>(((n / 4800) % 2 ? 0.9 : 0.1) * ((n % 48) < 24 ? 1.0 : -1.0)) : 0.0f;
        rig.product.Render(block);
        state.ResumeTiming();
        KWindows::Get()->OnTimer();
        rig.rig.Pump();
    }
}
BENCHMARK(BM_EditorIdleTick)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

size_t HeapInUse() {
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_EditorMemory(benchmark::State& state) {
    for (auto _ : state) {
        const size_t start = HeapInUse();
        OpenEditor rig(false);
        const size_t withPlugin = HeapInUse();
        rig.Open();
        const size_t withEditor = HeapInUse();
        state.counters["editor_MB"] = static_cast<double>(withEditor - withPlugin) / (1024.0 * 1024.0);
        state.counters["plugin_MB"] = static_cast<double>(withPlugin - start) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_EditorMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
