#pragma once
// The editor's members of a meter feed. A feed (plug-in side) sees a level
// source and displays through KMeterLevelSource and KMeterDisplay; the meter
// display that owns them (KTimeGraph) sees KValueSource and KDisplaySource.
// These classes are both at once, so one object is fed by the module on the
// audio thread and refreshed by its time graph on the GUI thread:
//   KFeedLevelSource   owns the meter source the displays read and answers
//                      its questions about the time graph it is registered
//                      with (samples per column, static history)
//   KFeedMeterDisplay  a channel meter display (meter view)
//   KFeedValueDisplay  a history display, or a band display over a band
//                      source (graph view)
//
// Threads: the feed tests (ShouldFeed) and feeding run on the audio thread
// and read only atomics and the owner set at registration; the rest runs on
// the set-up or GUI thread.
#include <atomic>
#include <memory>

#include "gui/controls/meters/displays/KChannelMeterDisplay.h"
#include "gui/controls/meters/displays/KHistoryDisplay.h"
#include "gui/controls/meters/sources/KMeterSourceOwner.h"
#include "plugin/meters/KDisplaySource.h"
#include "plugin/meters/KMeterFeed.h"

class KBandHistoryDisplay;
class KBandHistorySource;
class KGraphEditor;
class KMeterSource;

class KFeedLevelSource final : public KMeterLevelSource, public KValueSource, public KMeterSourceOwner {
public:
    enum class Kind : uint8_t {
        Level,         // the largest sample of a block, 1.0 at rest
        HeldDecibels,  // held peaks and falling levels, -80 dB .. 0 dB as 0..1
        HeldLinear,    // the same with levels as they are
        Band,          // the smallest and largest magnitude of each block
    };
    // The longest block a channel takes at once: the input buffers are sized
    // for it before feeding starts, so the audio thread never allocates.
    static constexpr int32_t kBlockLimit = 4096;
    // The decibel range history values are scaled to (-80 dB .. 0 dB).
    static constexpr double kDecibelRange = 80.0;

    explicit KFeedLevelSource(Kind kind);
    ~KFeedLevelSource() override;

    // ---- audio thread
    // At most kBlockLimit samples of the block are shown.
    void FeedChannel(int32_t channel, const float* samples, int32_t count) override;
    void FeedChannels(const float* const* channels, int32_t count, int32_t channelCount) override;
    int32_t GetChannelCount() const override;

    // ---- time graph: the rate in samples is the response (levels fall by
    // e^-10 over a second, peaks hold for two)
    void SetChannels(int32_t count, double rate) override;
    void Reset() override;

    int32_t GetSamplesPerColumn() const override;
    bool IsStaticHistory() const override;
    void SetHistoryPosition(int32_t position) override { position_ = position; }
    double GetDecibelRange() const override { return kDecibelRange; }

    Kind GetKind() const { return kind_; }
    KMeterSource& Meter() { return *meter_; }
    // Null unless Kind::Band.
    KBandHistorySource* Band() const { return band_; }
    // Where a static history was last being written.
    int32_t GetHistoryPosition() const { return position_; }

private:
    Kind kind_;
    std::unique_ptr<KMeterSource> meter_;
    KBandHistorySource* band_ = nullptr;
    int32_t position_ = 0;
};

// The feed's menu rows into a popup menu.
class KPopupMenuRows final : public KDisplayMenuRows {
public:
    explicit KPopupMenuRows(KPopupMenu& menu) : menu_(menu) {}
    void AddRow(const KString& caption, const KString& description, int32_t icon, int32_t value) override;

private:
    KPopupMenu& menu_;
};

class KFeedMeterDisplay final : public KChannelMeterDisplay, public KMeterDisplay {
public:
    KFeedMeterDisplay(const KString& name, KFeedLevelSource& source);

    // Strict: the meter display test of the owner; else its value display
    // test. Never without an owner.
    bool ShouldFeed(bool strict) const override;
    void SetEnabled(bool on) override { KChannelMeterDisplay::SetEnabled(on); }
    void SetScale(int32_t first, int32_t second) override;
    void SetScaleMode(int32_t mode) override { scaleMode_ = mode; }
    void SetTitle(const KString& text) override { title_ = text; }
    void SetSubtitle(const KString& text) override { subtitle_ = text; }
    void SetFloatPair(float first, float second, bool flag) override;
    // Not 0: the display is shown (and fed).
    void SetFeeding(int32_t feeding) override;
    void AddContextMenuItems(KPopupMenu& menu) override;
    // 1 when the command was the display's own, else 0.
    int32_t OnContextMenuCommand(int32_t command) override;

    const KString& GetTitle() const { return title_; }
    const KString& GetSubtitle() const { return subtitle_; }

private:
    KString title_;
    KString subtitle_;
    int32_t scale_[2] = {0, 0};
    int32_t scaleMode_ = 0;
};

class KFeedValueDisplay final : public KDisplaySource, public KMeterDisplay {
public:
    // A band display over a band source, a history display over any other.
    KFeedValueDisplay(const KString& name, KFeedLevelSource& source);
    ~KFeedValueDisplay() override;

    // KDisplaySource: the shown flag is "Visible" of the history display.
    bool IsShown() const override { return shown_.load(std::memory_order_relaxed); }
    bool IsEnabled() const override { return enabled_.load(std::memory_order_relaxed); }
    // The history at the time graph's column count, copied for its graph,
    // and the display's settings to the graph (SyncGraph).
    void AdvanceGraph() override;
    // The history display's SyncGraph under the owner's switch, with the
    // background set (SetBackground) when there is one; a band display's
    // graph is shown in its editor exactly when the history graph is.
    void SyncGraph();
    // The colour (0xAARRGGBB) the graph is drawn on: the style colour 1 of
    // the control that shows it; without one the colour is used as it is.
    void SetBackground(uint32_t colour) {
        background_ = colour;
        hasBackground_ = true;
    }
    void Store(KXmlNode& node, const KStoreContext& context) override;
    void RestoreDefaults() override;

    // KMeterDisplay
    bool ShouldFeed(bool strict) const override;
    void SetEnabled(bool on) override { enabled_.store(on, std::memory_order_relaxed); }
    void SetScale(int32_t first, int32_t second) override;
    void SetScaleMode(int32_t mode) override { history_->SetMode(mode); }
    void SetTitle(const KString& text) override { title_ = text; }
    void SetSubtitle(const KString& text) override { subtitle_ = text; }
    // The history display's level pair and its mode (1 with the flag, else 0).
    void SetFloatPair(float first, float second, bool flag) override;
    // Not 0: current and default "Visible".
    void SetFeeding(int32_t feeding) override;
    void AddContextMenuItems(KPopupMenu& menu) override;
    int32_t OnContextMenuCommand(int32_t command) override;

    KHistoryDisplay& History() { return *history_; }
    // Null unless made over a band source.
    KBandHistoryDisplay* Band() const { return band_; }
    // A band display joins the editor with its graph; other histories draw
    // themselves and answer false.
    bool AttachToEditor(KGraphEditor& editor);
    const KString& GetTitle() const { return title_; }
    const KString& GetSubtitle() const { return subtitle_; }

private:
    void MirrorShown() { shown_.store(history_->IsVisible() && history_->IsShown(), std::memory_order_relaxed); }

    std::unique_ptr<KHistoryDisplay> history_;
    KBandHistoryDisplay* band_ = nullptr;
    std::atomic<bool> shown_{false};
    std::atomic<bool> enabled_{false};
    KString title_;
    KString subtitle_;
    int32_t scale_[2] = {0, 0};
    uint32_t background_ = 0;
    bool hasBackground_ = false;
};
