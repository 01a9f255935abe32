#pragma once
// The editor mode of the render host: a plug-in instance processing a
// steady signal on an audio thread of its own, in real time, while its
// editor is open in a window of the host on the calling (GUI) thread,
// driven as a Linux host drives it: the VST 3 view through the run loop of
// its plug frame, the VST 2 editor by effEditIdle from the host's loop.
// The audio thread counts the blocks that took longer than their own
// length (the ones a sound card would have played as a dropout) and keeps
// the output level.
#include "HostRunLoop.h"
#include "HostWindow.h"
#include "PluginHost.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace render {

struct EditorSessionOptions {
    double sampleRate = 48000.0;
    int32_t blockSize = 512;
    double tempo = 120.0;
    // The steady input: two sines at this level each (dBFS).
    double inputDb = -12.0;
    // How often the VST 2 editor gets its idle call.
    uint32_t idlePeriodMs = 10;
};

struct AudioStats {
    int64_t blocks = 0;
    // Blocks whose processing took longer than the block lasts.
    int64_t lateBlocks = 0;
    int64_t longestBlockMicros = 0;
    int64_t nonFiniteBlocks = 0;
};

class EditorSession {
public:
    EditorSession(PluginInstance& instance, EditorSessionOptions options = {});
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Starts the instance and its audio thread.
    bool StartAudio(std::string& error);
    void StopAudio();
    // Opens the editor into the host window (made on first use at the
    // editor's size) and follows its size.
    bool OpenEditor(std::string& error);
    void CloseEditor();
    bool IsEditorOpen() const { return editorOpen_; }
    // The host resizes its window and tells the editor; false when the
    // editor does not resize. width and height become what it took.
    bool ResizeEditor(int32_t& width, int32_t& height);
    // The host's window takes this size and the editor is told so, without
    // being asked first; false where the format has no such call.
    bool ForceEditorSize(int32_t width, int32_t height);
    int32_t EditorWidth() const { return width_; }
    int32_t EditorHeight() const { return height_; }

    // Runs the GUI loop for the time given or until `until` holds.
    bool Run(std::chrono::milliseconds limit, const std::function<bool()>& until = {});

    HostRunLoop& Loop() { return *loop_.Get(); }
    HostWindow& Window() { return window_; }
    PluginInstance& Instance() { return instance_; }
    // The output level (dBFS, RMS over about a quarter second).
    double OutputLevelDb() const { return levelDb_.load(std::memory_order_relaxed); }
    AudioStats Stats() const;
    // Every edit the host has seen from the editor so far.
    const std::vector<HostEdit>& Edits();
    // Every parameter's value as the host holds it: read from the plug-in
    // when the session began (a host lists the values when it loads a
    // plug-in), then moved by the editor's edits and by the host's own
    // settings, and read anew from the plug-in whenever it tells the host
    // that values changed behind its back. What a host shows, automates and
    // stores.
    const std::vector<double>& HostValues();
    // The host reads every value from the plug-in anew, as after a notice.
    void ReadHostValuesAgain();
    // The host sets a parameter itself (automation or its own control).
    bool SetHostValue(int32_t index, double value, std::string& error);

private:
    // How often a window without a connection descriptor gets its messages.
    static constexpr uint32_t kPollPeriodMs = 5;
    void AudioThread();
    void FollowEditorSize();

    PluginInstance& instance_;
    EditorSessionOptions options_;
    vst3::Vst3Ptr<HostRunLoop> loop_;
    HostWindow window_;
    int32_t windowWork_ = 0;
    int32_t idleWork_ = 0;
    bool editorOpen_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    void CollectHostEdits();
    std::vector<HostEdit> edits_;
    std::vector<double> hostValues_;
    int32_t valueNoticesSeen_ = 0;
    std::thread audio_;
    std::atomic<bool> running_{false};
    std::atomic<double> levelDb_{-200.0};
    std::atomic<int64_t> blocks_{0};
    std::atomic<int64_t> lateBlocks_{0};
    std::atomic<int64_t> longestMicros_{0};
    std::atomic<int64_t> nonFinite_{0};
};

}  // namespace render
