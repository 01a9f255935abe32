#pragma once
// KTimeGraph: the meter display of a processing object. It owns the value
// sources the processing code fills, the meter displays that show the
// current levels and the value displays that draw them over time, plus the
// history series behind the graph view and the stored settings. It decides,
// block by block, whether feeding is needed at all (ShouldFeedDisplay,
// ShouldFeedDisplayStrict), refreshes its members when its owner asks, and
// follows the owner's channel count and rate.
//
// The owner hands it the lock its changes take (a plug-in gives its display
// lock, which the audio side only ever tries), sets it active while an
// editor uses it, and at set-up gives the channel count and the rate.
//
// While inactive (no editor) a read state is kept as it was read, unparsed,
// and given back unchanged by the next write, so a host's chunk passes
// untouched through an instance that never shows its meters; turning active
// applies it. Stored settings that cannot be read (a "Guide" element
// without its "value") never leave the display with an error: it takes its
// defaults, and a write gives the unread element back while the display
// still stands at them.
//
// Threads: the feed tests run on the audio thread and only read atomics;
// SetChannels, SetChannelCount and Reset run on the set-up thread (under the
// lock when one is given; they may allocate); Store runs under the plug-in's
// store locks; the rest on the GUI thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "io/xml/KXmlNode.h"
#include "plugin/meters/KDisplaySource.h"
#include "plugin/meters/KTimeGraphSettings.h"

class KLock;
class KSpectrumAnalysis;

class KTimeGraph {
public:
    // The channels a display has room for unless told otherwise.
    static constexpr int32_t kDefaultRoom = 8;
    // Pixel columns of history kept per channel.
    static constexpr int32_t kColumns = 512;

    // Options bits.
    static constexpr uint8_t kOptionHorizontal = 0x01;
    static constexpr uint8_t kOptionValueButton = 0x02;
    static constexpr uint8_t kOptionChannelCaptions = 0x04;
    static constexpr uint8_t kOptionValueFormat = 0x08;

    explicit KTimeGraph(int32_t room = kDefaultRoom);
    ~KTimeGraph();
    KTimeGraph(const KTimeGraph&) = delete;
    KTimeGraph& operator=(const KTimeGraph&) = delete;

    // The FFT size of the automatic time scale's analysis at a rate: the
    // power of two nearest to 0.0853 s of samples (the lower one on a tie);
    // fewer than 3 samples are used as they are.
    static int32_t AnalysisSize(double rate);

    KTimeGraphSettings& Settings() { return settings_; }
    const KTimeGraphSettings& Settings() const { return settings_; }

    // Given again by every set-up of the owner, on its thread, while an
    // editor's thread takes it.
    void SetLock(KLock* lock) { lock_.store(lock, std::memory_order_release); }
    KLock* GetLock() const { return lock_.load(std::memory_order_acquire); }

    // ---- members (the display owns them)
    void AddSource(std::unique_ptr<KValueSource> source);
    // Told the channel count and rate, then asked for its control, which goes
    // into the container when there is one.
    void AddMeterDisplay(std::unique_ptr<KDisplaySource> display);
    void AddValueDisplay(std::unique_ptr<KDisplaySource> display);
    int32_t GetSourceCount() const { return static_cast<int32_t>(sources_.size()); }
    int32_t GetMeterDisplayCount() const { return static_cast<int32_t>(meterDisplays_.size()); }
    int32_t GetValueDisplayCount() const { return static_cast<int32_t>(valueDisplays_.size()); }
    KDisplaySource* GetMeterDisplay(int32_t i) const { return meterDisplays_[static_cast<size_t>(i)].get(); }
    KDisplaySource* GetValueDisplay(int32_t i) const { return valueDisplays_[static_cast<size_t>(i)].get(); }

    // ---- views
    void SetViewControls(KMeterDisplayView* first, KMeterDisplayView* second) {
        views_[0] = first;
        views_[1] = second;
    }
    // The control whose visibility decides whether the display can be seen;
    // with one, the display also stores its Mode.
    void SetMainControl(KMeterDisplayView* main) { main_ = main; }
    KMeterDisplayView* GetMainControl() const { return main_; }
    void SetContainer(KMeterDisplayContainer* container) { container_ = container; }
    // An extra view open elsewhere counts as visible.
    void SetExtraView(bool open) { extraView_.store(open, std::memory_order_relaxed); }

    // The editor's graph objects of this display (guide lines, level axes,
    // column mark); the display keeps them as long as it lives.
    void SetGraphs(std::unique_ptr<KMeterDisplayGraphs> graphs);
    KMeterDisplayGraphs* GetGraphs() const { return graphs_.get(); }
    // The analysis behind the automatic time scale; set up by every rate
    // change while the display has the detection feature.
    void SetAnalysis(std::unique_ptr<KSpectrumAnalysis> analysis);
    KSpectrumAnalysis* GetAnalysis() const { return analysis_.get(); }

    // ---- state set by the owner and the editor
    // Turning active applies a state read while inactive to the members.
    void SetActive(bool active);
    // The editor that showed the display goes: what the display and its
    // members store now is kept for the next write (as a state read while
    // inactive is), the members and the views are dropped (under the lock)
    // and the display turns inactive. Nothing while inactive.
    void Deactivate();
    // Every stored setting back to its default (the feature and key
    // switches stay), the mode 0, nothing pending; value displays return to
    // their defaults.
    void ResetSettings();
    bool IsActive() const { return active_.load(std::memory_order_relaxed); }
    void SetPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }
    bool IsPaused() const { return paused_.load(std::memory_order_relaxed); }
    void SetColumn(int32_t column) { column_ = column; }
    int32_t GetColumn() const { return column_; }
    // Points Mode at a byte of the owner's (null: the display's own).
    void SetModeByte(uint8_t* mode) { mode_ = mode != nullptr ? mode : &settings_.mode; }
    uint8_t GetMode() const { return std::atomic_ref<uint8_t>(*mode_).load(std::memory_order_relaxed); }
    void SetMode(uint8_t mode);
    bool IsVisible() const { return visible_.load(std::memory_order_relaxed); }

    // ---- channels and rate
    // Shows min(count, room) channels (none for a count of 0 or less) from
    // the first channel, kept within the count; then SetSampleRate. The
    // series are sized for the shown channels and cleared.
    void SetChannelCount(int32_t count, double rate);
    void SetChannels(int32_t channels, double rate) { SetChannelCount(channels, rate); }
    // One pixel column covers nearbyint(seconds per pixel x rate) samples, at
    // least 1. From a rate of 1 on the members are told the channels and rate.
    // Then SetupAnalysis, and the views repaint.
    void SetSampleRate(double rate);
    // With the detection feature and an analysis: its fixed times, overlap
    // and smoothing, and from a rate of 1 on its size for the rate (set up
    // afresh, which also clears it).
    void SetupAnalysis();
    // Every source, meter display and series back to rest (under the lock);
    // the views repaint.
    void Reset();
    // The refresh of the members, as the view shown asks.
    void UpdateDisplays();

    // ---- feed tests (audio thread; inline, so a closed display costs a
    // flag test per block)
    // In the meter view, or without an editor: a shown meter display.
    bool ShouldFeedDisplayStrict(const KDisplaySource* meterDisplay) const {
        if (!Gate()) return false;
        if (GetMode() != 0 && main_ != nullptr) return false;
        return meterDisplay != nullptr && meterDisplay->IsShown();
    }
    // In the graph view, or without an editor: a shown and enabled value
    // display; any while hidden graphs are processed.
    bool ShouldFeedDisplay(const KDisplaySource* valueDisplay) const {
        if (!Gate()) return false;
        if (settings_.processHiddenGraphs) return true;
        if (GetMode() == 0 && main_ != nullptr) return false;
        return valueDisplay != nullptr && valueDisplay->IsShown() && valueDisplay->IsEnabled();
    }

    // ---- stored settings, and each member's in its own child element
    void Store(KXmlNode& node, const KStoreContext& context);
    bool HasPendingSettings() const { return pendingSet_; }

    // ---- what the editor's displays read
    int32_t GetRoom() const { return room_; }
    int32_t GetShownChannels() const { return shownChannels_; }
    int32_t GetFirstChannel() const { return firstChannel_; }
    void SetFirstChannel(int32_t first) { firstChannel_ = first; }
    // Read by the meter sources on the audio thread while a set-up may write it.
    int32_t GetSamplesPerPixel() const { return samplesPerPixel_.load(std::memory_order_relaxed); }
    double GetSampleRate() const { return sampleRate_; }
    // The column the next value goes to.
    int32_t GetHistoryPosition() const { return position_; }
    // Raised by every reset; a display redraws when it sees it move.
    uint32_t GetRefreshCount() const { return refreshCount_; }
    // kColumns values of a shown channel, oldest at the history position.
    const float* Series(int32_t channel) const;

    // Layout settings of the meter displays.
    uint8_t options = kOptionValueButton;
    int32_t captionColour = 1;
    int32_t fontIndex = 0;
    int32_t valueWidth = 40;
    int32_t titleSize = 80;
    // Whether a display with a main control stores its Mode.
    bool storesModeKey = true;

private:
    // Active, not paused, switched on, and visible or with an extra view.
    bool Gate() const {
        return active_.load(std::memory_order_acquire) && !paused_.load(std::memory_order_relaxed) &&
               settings_.enabled &&
               (visible_.load(std::memory_order_relaxed) || extraView_.load(std::memory_order_relaxed));
    }
    // Store's work once the graph is active (and while it becomes so).
    void StoreActive(KXmlNode& node, const KStoreContext& context);
    // StoreActive reading; settings it cannot read give the defaults and are
    // kept as refused.
    void ReadActive(KXmlNode& node);
    // A write that left node empty (the display at its defaults) gives back
    // the settings it refused.
    void GiveBackRefused(KXmlNode& node) const;
    // The settings (not the feature and key switches) and the mode at their
    // defaults; value displays too.
    void DefaultSettings();
    void StoreMembers(KXmlNode& node, const KStoreContext& context);
    void RepaintViews();
    void ClearLocked();

    KTimeGraphSettings settings_;
    std::unique_ptr<KSpectrumAnalysis> analysis_;
    std::atomic<KLock*> lock_{nullptr};
    int32_t room_;
    int32_t shownChannels_ = 0;
    int32_t firstChannel_ = 0;
    std::atomic<int32_t> samplesPerPixel_{1};
    double sampleRate_ = 0.0;
    int32_t position_ = 0;
    uint32_t refreshCount_ = 0;
    int32_t column_ = 0;
    std::vector<std::vector<float>> series_;

    std::atomic<bool> active_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> visible_{true};
    std::atomic<bool> extraView_{false};
    uint8_t* mode_;

    KMeterDisplayView* views_[2] = {nullptr, nullptr};
    KMeterDisplayView* main_ = nullptr;
    KMeterDisplayContainer* container_ = nullptr;

    std::vector<std::unique_ptr<KValueSource>> sources_;
    std::vector<std::unique_ptr<KDisplaySource>> meterDisplays_;
    std::vector<std::unique_ptr<KDisplaySource>> valueDisplays_;

    // A state read while inactive, given back as it was.
    KXmlNode pending_{KString("Meters")};
    bool pendingSet_ = false;
    // Settings read while active (or on turning active) that could not be read.
    KXmlNode refused_{KString("Meters")};
    bool refusedSet_ = false;

    // Last: the guide lines read the settings' guide values.
    std::unique_ptr<KMeterDisplayGraphs> graphs_;
};
