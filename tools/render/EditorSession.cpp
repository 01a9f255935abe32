#include "EditorSession.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace render {

EditorSession::EditorSession(PluginInstance& instance, EditorSessionOptions options)
    : instance_(instance), options_(options), loop_(vst3::Vst3Ptr<HostRunLoop>::Adopt(new HostRunLoop())) {
    const int32_t count = instance_.Info().parameterCount;
    for (int32_t i = 0; i < count; ++i) hostValues_.push_back(instance_.GetParameter(i));
    valueNoticesSeen_ = instance_.ValueChangeNotices();
}

EditorSession::~EditorSession() {
    CloseEditor();
    StopAudio();
    if (windowWork_ != 0) loop_->RemoveHostWork(windowWork_);
}

bool EditorSession::StartAudio(std::string& error) {
    if (running_) return true;
    if (!instance_.Start(options_.sampleRate, options_.blockSize, options_.tempo, error)) return false;
    running_ = true;
    audio_ = std::thread([this] { AudioThread(); });
    return true;
}

void EditorSession::StopAudio() {
    if (!running_) return;
    running_ = false;
    audio_.join();
    instance_.Stop();
}

void EditorSession::AudioThread() {
    const int32_t n = options_.blockSize;
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].assign(static_cast<std::size_t>(n), 0.0f);
        out[c].assign(static_cast<std::size_t>(n), 0.0f);
    }
    const float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    const double amplitude = std::pow(10.0, options_.inputDb / 20.0);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(n / options_.sampleRate));
    // About a quarter second of blocks in the level's average.
    const double smoothing = std::exp(-1.0 / std::max(1.0, 0.25 * options_.sampleRate / n));
    double meanSquare = 0.0;
    int64_t sample = 0;
    auto next = std::chrono::steady_clock::now();
    while (running_.load(std::memory_order_relaxed)) {
        for (int32_t i = 0; i < n; ++i, ++sample) {
            const double t = static_cast<double>(sample) / options_.sampleRate;
            in[0][i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * 220.0 * t));
            in[1][i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * 330.0 * t));
        }
        const auto start = std::chrono::steady_clock::now();
        instance_.Process(inputs, outputs, 2, n);
        const auto took = std::chrono::steady_clock::now() - start;
        double sum = 0.0;
        bool finite = true;
        for (int c = 0; c < 2; ++c)
            for (int32_t i = 0; i < n; ++i) {
                const float v = out[c][i];
                finite = finite && std::isfinite(v);
                sum += static_cast<double>(v) * v;
            }
        if (!finite) nonFinite_.fetch_add(1, std::memory_order_relaxed);
        if (finite) meanSquare = smoothing * meanSquare + (1.0 - smoothing) * sum / (2.0 * n);
        levelDb_.store(10.0 * std::log10(std::max(meanSquare, 1e-20)), std::memory_order_relaxed);
        const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
        if (micros > longestMicros_.load(std::memory_order_relaxed))
            longestMicros_.store(micros, std::memory_order_relaxed);
        if (took > period) lateBlocks_.fetch_add(1, std::memory_order_relaxed);
        blocks_.fetch_add(1, std::memory_order_relaxed);
        next += period;
        const auto now = std::chrono::steady_clock::now();
        // After a stall the clock starts again from now rather than racing to catch up.
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
}

AudioStats EditorSession::Stats() const {
    AudioStats stats;
    stats.blocks = blocks_.load();
    stats.lateBlocks = lateBlocks_.load();
    stats.longestBlockMicros = longestMicros_.load();
    stats.nonFiniteBlocks = nonFinite_.load();
    return stats;
}

bool EditorSession::OpenEditor(std::string& error) {
    if (editorOpen_) return true;
    if (!window_.IsOpen()) {
        // A first window of a usual size; it follows the editor's size below.
        if (!window_.Create(640, 400, "vexholt-render editor", error)) return false;
        // A window without a connection to watch is polled, as a host's
        // message loop runs.
        if (window_.ConnectionFd() >= 0)
            windowWork_ = loop_->AddHostDescriptor(window_.ConnectionFd(), [this] { window_.ProcessEvents(); });
        else
            windowWork_ = loop_->AddHostTimer(kPollPeriodMs, [this] { window_.ProcessEvents(); });
    }
    int32_t width = 0, height = 0;
    if (!instance_.OpenEditor(window_.Id(), *loop_.Get(), width, height, error)) return false;
    editorOpen_ = true;
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
        window_.Resize(width, height);
    }
    idleWork_ = loop_->AddHostTimer(options_.idlePeriodMs, [this] {
        instance_.EditorIdle();
        FollowEditorSize();
    });
    return true;
}

void EditorSession::FollowEditorSize() {
    int32_t width = 0, height = 0;
    if (instance_.TakeEditorResizeRequest(width, height) && width > 0 && height > 0) {
        width_ = width;
        height_ = height;
        window_.Resize(width, height);
    }
}

void EditorSession::CloseEditor() {
    if (!editorOpen_) return;
    loop_->RemoveHostWork(idleWork_);
    idleWork_ = 0;
    instance_.CloseEditor();
    editorOpen_ = false;
}

bool EditorSession::ResizeEditor(int32_t& width, int32_t& height) {
    if (!editorOpen_) return false;
    window_.Resize(width, height);
    if (!instance_.ResizeEditor(width, height)) return false;
    FollowEditorSize();
    width_ = width;
    height_ = height;
    window_.Resize(width, height);
    return true;
}

bool EditorSession::ForceEditorSize(int32_t width, int32_t height) {
    if (!editorOpen_) return false;
    window_.Resize(width, height);
    if (!instance_.ForceEditorSize(width, height)) return false;
    width_ = width;
    height_ = height;
    return true;
}

bool EditorSession::Run(std::chrono::milliseconds limit, const std::function<bool()>& until) {
    return loop_->RunFor(limit, until);
}

void EditorSession::CollectHostEdits() {
    for (const HostEdit& e : instance_.TakeHostEdits()) {
        edits_.push_back(e);
        if (e.index >= 0 && static_cast<std::size_t>(e.index) < hostValues_.size())
            hostValues_[static_cast<std::size_t>(e.index)] = e.value;
    }
    const int32_t notices = instance_.ValueChangeNotices();
    if (notices != valueNoticesSeen_) {
        valueNoticesSeen_ = notices;
        ReadHostValuesAgain();
    }
}

void EditorSession::ReadHostValuesAgain() {
    for (std::size_t i = 0; i < hostValues_.size(); ++i)
        hostValues_[i] = instance_.GetParameter(static_cast<int32_t>(i));
}

const std::vector<HostEdit>& EditorSession::Edits() {
    CollectHostEdits();
    return edits_;
}

const std::vector<double>& EditorSession::HostValues() {
    CollectHostEdits();
    return hostValues_;
}

bool EditorSession::SetHostValue(int32_t index, double value, std::string& error) {
    CollectHostEdits();
    if (!instance_.SetParameter(index, value, error)) return false;
    if (static_cast<std::size_t>(index) < hostValues_.size())
        hostValues_[static_cast<std::size_t>(index)] = std::clamp(value, 0.0, 1.0);
    return true;
}

}  // namespace render
