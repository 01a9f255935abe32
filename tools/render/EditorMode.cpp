#include "EditorMode.h"

#include "EditorSession.h"
#include "PluginHost.h"

#include <algorithm>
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
        for (int32_t cycle = 0; cycle < options.cycles && status == 0; ++cycle) {
            if (!session.OpenEditor(error)) {
                status = fail(error);
                break;
            }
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
            session.Run(stay);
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
