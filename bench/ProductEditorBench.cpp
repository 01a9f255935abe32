// The product's editor, built headless from its embedded definition and
// images, as a host opens it. Measured, each beside a baseline in the same run:
//   - first open: the first editor of a fresh process (a child forked before
//     anything else of this program ran), beside a later open in that child
//     and beside a first open that asks a GL context whether its renderer is
//     a software rasteriser (what the system's devices tell without one);
//   - open: CreateEditor, the native window, open, first layout (the images
//     decoded by the first round stay decoded, as in a host's second editor),
//     beside opening the plain editor root of a plug-in without contents;
//   - repaint: the whole editor painted at 640 x 590 and 1280 x 1180 by the
//     software drawer and by the OpenGL drawer on Mesa llvmpipe (offscreen
//     EGL), beside the background's stretch alone;
//   - idle: one GUI tick of an open editor while audio moves its meters (the
//     audio block itself is not timed), in the software drawer and on
//     llvmpipe with and without a framebuffer object, each beside the same
//     tick repainting the box around the meters (what one merged rectangle
//     per window repainted before the region kept changes apart) and a tick
//     over silence; processor time of the whole process (llvmpipe draws on
//     threads of its own) and of the GUI thread, per second of ticks;
//   - memory: the heap an open editor holds, beside the plug-in instance's.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "gui/controls/values/KParameterControl.h"
#include "gui/drawing/opengl/KDrawerOpenGL.h"
#include "gui/windows/KGpuSettings.h"
#include "gui/windows/KWindows.h"
#include "modulation/multiparameters/KMultiParameter.h"
#include "platform/gl/GlContext.h"
#include "plugin/product/editor/KCustomPluginEditor.h"
#include "support/ControlTreePicture.h"
#include "support/FontTestHome.h"
#include "support/HeadlessWindowRig.h"
#include "support/ProductEditorRig.h"
#include "support/ProductHost.h"

namespace {

// Whether an editor was opened in this process already (the first open of
// a fresh process is measured only before).
bool editorOpened = false;

// The drawer an editor paints through: as the settings say (OpenGL unless
// the renderer is a software rasteriser), the software drawer, or OpenGL
// chosen in the settings with a framebuffer object (partial repaints) or
// without one (the whole window every frame).
enum class Drawer { AsSettled, Software, OpenGL, OpenGLWhole };

struct OpenEditor {
    explicit OpenEditor(bool open = true, Drawer drawer = Drawer::AsSettled) {
        testsupport::UseLargeScreen(rig);
        if (drawer != Drawer::AsSettled) {
            GpuSettings().enable = drawer == Drawer::Software ? 0 : drawer == Drawer::OpenGL ? 1 : 2;
            GpuSettings().enableChosen = true;
        }
        if (open) Open();
    }
    ~OpenEditor() { product.plugin->DestroyPluginWindow(); }
    bool Open() {
        editorOpened = true;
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

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each round a child process, forked while nothing of the GUI has run in
// this one, opens the editor twice: the first open pays for what a process
// does once (fonts, the built-in style, the product's images, OpenGL's
// driver), the second is a later open. Registered first, so that it runs
// before the benchmarks that open editors here.
void BM_EditorFirstOpen(benchmark::State& state) {
    if (editorOpened) {
        state.SkipWithError("run before any other editor benchmark (a fresh process is needed)");
        return;
    }
    double sums[4] = {};
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            // Wall and processor milliseconds of the first open, then the later one's.
            double times[4] = {-1.0, -1.0, -1.0, -1.0};
            // 0: the renderer is asked of a context, as every first open did.
            platform::SetQuickSoftwareCheck(state.range(0) != 0);
            {
                OpenEditor rig(false);
                const auto start = std::chrono::steady_clock::now();
                const double cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
                if (rig.Open()) {
                    times[0] = MsSince(start);
                    times[1] = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
                    rig.product.plugin->DestroyPluginWindow();
                    const auto again = std::chrono::steady_clock::now();
                    const double cpuAgain = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
                    if (rig.Open()) {
                        times[2] = MsSince(again);
                        times[3] = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuAgain;
                    }
                }
            }
            const ssize_t written = write(fds[1], times, sizeof(times));
            _exit(written == static_cast<ssize_t>(sizeof(times)) ? 0 : 1);
        }
        close(fds[1]);
        double times[4] = {-1.0, -1.0, -1.0, -1.0};
        const ssize_t got = child > 0 ? read(fds[0], times, sizeof(times)) : 0;
        close(fds[0]);
        if (child > 0) waitpid(child, nullptr, 0);
        if (got != static_cast<ssize_t>(sizeof(times)) || times[0] < 0.0 || times[2] < 0.0) {
            state.SkipWithError("the child could not open the editor");
            return;
        }
        for (int i = 0; i < 4; ++i) sums[i] += times[i];
    }
    const char* names[4] = {"first_ms", "first_cpu_ms", "later_ms", "later_cpu_ms"};
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] = benchmark::Counter(sums[i], benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditorFirstOpen)
    ->ArgName("quick_check")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

// The box around the meters (window coordinates): what one merged rectangle
// per window repainted on every tick while they moved.
KRect MetersBox(OpenEditor& rig) {
    KPluginMultiParameters& multi = rig.product.plugin->MultiParameters();
    KRect box = KRect::Empty();
    for (int32_t i = 0; i < rig.editor->ChildCount(); ++i) {
        auto* control = dynamic_cast<KParameterControl*>(rig.editor->Child(i));
        if (!control || !control->GetParameter()) continue;
        for (int32_t meter = 18; meter <= 23; ++meter) {
            KMultiParameter* m = multi.GetMultiParameter(meter);
            if (!m || control->GetParameter() != &m->Value()) continue;
            const KPoint at = control->GetOriginInWindow();
            box = box.United(KRect{at.x, at.y, at.x + control->GetWidth() - 1, at.y + control->GetHeight() - 1});
        }
    }
    return box;
}

// Arguments: the sound between ticks (1 a loud tone that moves the meters,
// 0 silence), the drawer (Drawer), and 1 to repaint the box around the
// meters on every tick as well (the baseline).
void BM_EditorIdleTick(benchmark::State& state) {
    const bool loud = state.range(0) != 0;
    const auto drawer = static_cast<Drawer>(state.range(1));
    const bool oneBox = state.range(2) != 0;
    OpenEditor rig(true, drawer);
    const KRect box = MetersBox(rig);
    std::vector<float> block(512);
    int64_t n = 0;
    double process = 0.0, gui = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < block.size(); ++i, ++n)
            block[i] = loud ? static_cast<float>(((n / 4800) % 2 ? 0.9 : 0.1) * ((n % 48) < 24 ? 1.0 : -1.0)) : 0.0f;
        rig.product.Render(block);
        state.ResumeTiming();
        const double p0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID), t0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        if (oneBox) {
            KRect r = box;
            rig.editor->InvalidateRect(r);
        }
        KWindows::Get()->OnTimer();
        rig.rig.Pump();
        process += CpuMs(CLOCK_PROCESS_CPUTIME_ID) - p0;
        gui += CpuMs(CLOCK_THREAD_CPUTIME_ID) - t0;
    }
    // Per second of ticks at the GUI timer's rate.
    const double ticks = 1000.0 / KWindows::Get()->GetTimerPeriod();
    state.counters["process_ms_per_s"] = benchmark::Counter(process * ticks, benchmark::Counter::kAvgIterations);
    state.counters["gui_ms_per_s"] = benchmark::Counter(gui * ticks, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditorIdleTick)
    ->ArgNames({"loud", "drawer", "one_box"})
    ->Args({1, static_cast<int>(Drawer::Software), 0})
    ->Args({1, static_cast<int>(Drawer::Software), 1})
    ->Args({1, static_cast<int>(Drawer::OpenGL), 0})
    ->Args({1, static_cast<int>(Drawer::OpenGL), 1})
    ->Args({1, static_cast<int>(Drawer::OpenGLWhole), 0})
    ->Args({1, static_cast<int>(Drawer::AsSettled), 0})
    ->Args({0, static_cast<int>(Drawer::Software), 0})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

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
