#include "EditorMode.h"

#include "EditorSession.h"
#include "PluginHost.h"
#include "ProcessEnvironment.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace render {

int RunEditorMode(const EditorModeOptions& options) {
    std::string error;
    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "vexholt-render: %s\n", what.c_str());
        return 1;
    };
    std::unique_ptr<PluginModule> module = OpenPluginModule(options.pluginPath, error);
    if (!module) return fail(error);
    std::unique_ptr<PluginInstance> instance = module->CreateInstance(error);
    if (!instance) return fail(error);
    if (!instance->HasEditor()) return fail(options.pluginPath + ": the plug-in has no editor");
    int status = 0;
    {
        EditorSessionOptions sessionOptions;
        sessionOptions.blockSize = options.blockSize;
        sessionOptions.sampleRate = options.sampleRate;
        EditorSession session(*instance, sessionOptions);
        if (!session.StartAudio(error)) return fail(error);
        const auto stay = std::chrono::milliseconds(
            static_cast<int64_t>(1000.0 * options.seconds / (options.cycles > 1 ? 10.0 : 1.0)));
        std::vector<double> opens;  // wall milliseconds of each open
        double cpuSeconds = 0.0, processCpuMs = 0.0, threadCpuMs = 0.0;
        for (int32_t cycle = 0; cycle < options.cycles && status == 0; ++cycle) {
            const auto openStart = std::chrono::steady_clock::now();
            if (!session.OpenEditor(error)) {
                status = fail(error);
                break;
            }
            opens.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - openStart).count());
            if (cycle == 0) {
                std::printf("editor open: %d x %d\n", session.EditorWidth(), session.EditorHeight());
                if (options.width > 0 && options.height > 0) {
                    int32_t w = options.width, h = options.height;
                    if (session.ResizeEditor(w, h))
                        std::printf("editor resized: asked %d x %d, took %d x %d\n", options.width, options.height, w,
                                    h);
                    else
                        std::printf("editor keeps its size\n");
                }
            }
            if (cycle == 0 && stay >= std::chrono::seconds(1)) {
                // What the open editor costs while the meters move, after
                // its first paints.
                const auto settle = std::chrono::milliseconds(500);
                session.Run(settle);
                const double process = ProcessCpuMs(), thread = ThreadCpuMs();
                const auto start = std::chrono::steady_clock::now();
                session.Run(stay - settle);
                cpuSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                processCpuMs = ProcessCpuMs() - process;
                threadCpuMs = ThreadCpuMs() - thread;
            } else {
                session.Run(stay);
            }
            if (cycle == 0 && !options.screenshotPath.empty()) {
                session.Window().Sync();
                if (!session.Window().WriteScreenshot(options.screenshotPath, error))
                    status = fail(error);
                else
                    std::printf("wrote %s\n", options.screenshotPath.c_str());
            }
            session.CloseEditor();
            session.Run(std::chrono::milliseconds(20));
        }
        session.StopAudio();
        if (!opens.empty()) {
            std::printf("editor opens: first %.1f ms", opens[0]);
            if (opens.size() > 1) {
                std::vector<double> later(opens.begin() + 1, opens.end());
                std::sort(later.begin(), later.end());
                std::printf(", later %.1f ms (median of %zu)", later[later.size() / 2], later.size());
            }
            std::printf("\n");
        }
        if (cpuSeconds > 0.0)
            std::printf("editor cpu: process %.1f ms/s, GUI thread %.1f ms/s over %.1f s\n", processCpuMs / cpuSeconds,
                        threadCpuMs / cpuSeconds, cpuSeconds);
        const AudioStats stats = session.Stats();
        std::printf("audio: %lld blocks of %d, %lld late, longest %.2f ms, output %.1f dBFS\n",
                    static_cast<long long>(stats.blocks), options.blockSize, static_cast<long long>(stats.lateBlocks),
                    stats.longestBlockMicros / 1000.0, session.OutputLevelDb());
        const std::vector<HostEdit>& edits = session.Edits();
        std::printf("editor: %d open and close cycles, %zu edits seen by the host\n", options.cycles, edits.size());
        // Each edited parameter once, in the order of its first edit, with
        // where the edits took it: a script tells which control moved.
        std::vector<int32_t> edited;
        for (const HostEdit& e : edits)
            if (std::find(edited.begin(), edited.end(), e.index) == edited.end()) edited.push_back(e.index);
        for (int32_t index : edited) {
            const HostEdit* first = nullptr;
            const HostEdit* last = nullptr;
            for (const HostEdit& e : edits)
                if (e.index == index) {
                    if (first == nullptr) first = &e;
                    last = &e;
                }
            std::printf("host edits: parameter %d \"%s\" from %.4f to %.4f\n", index,
                        instance->ParameterName(index).c_str(), first->value, last->value);
        }
    }
    return status;
}

}  // namespace render
