#pragma once
// KChannelMeterDisplay: the meter display of a value source: one level
// meter per channel (up to the meter display's room), an optional title, an
// optional value button that shows the maximum as text and resets the
// meters when clicked, and optional per-channel value captions. The owning
// meter display (KTimeGraph) decides when it is refreshed and gives it its
// layout settings (options, caption colour, font, sizes).
//
// Threads: Update and the controls run on the GUI thread; the shown flag is
// also read by the feed tests on the audio thread.
#include <atomic>
#include <memory>
#include <vector>

#include "core/events/KEventReceiver.h"
#include "gui/controls/meters/KMeterBar.h"
#include "plugin/meters/KDisplaySource.h"

class KButton;
class KDisplayMenuRows;
class KMeterControl;
class KMeterSource;
struct KMouseEventArgs;

class KChannelMeterDisplay : public KDisplaySource, public KEventReceiver {
public:
    explicit KChannelMeterDisplay(const KString& name);
    ~KChannelMeterDisplay() override;

    void SetSource(KMeterSource* source) { source_ = source; }
    KMeterSource* GetSource() const { return source_; }

    bool IsShown() const override { return shown_.load(std::memory_order_relaxed); }
    void SetShown(bool shown) { shown_.store(shown, std::memory_order_relaxed); }
    bool IsEnabled() const override { return enabled_.load(std::memory_order_relaxed); }
    void SetEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
    bool DisplaysMaximum() const { return displayMaximum_; }
    void SetDisplayMaximum(bool on) { displayMaximum_ = on; }

    // "DisplayMaximum", written only when set.
    void Store(KXmlNode& node, const KStoreContext& context) override;
    // "Maximum value", ticked while the maximum is shown.
    void FillMenu(KDisplayMenuRows& menu);
    // The maximum row switches the display; answers whether the row was its own.
    bool MenuCommand(int32_t command);

    void SetChannelCount(int32_t count, double rate) override;
    // The panel shown with the shown flag, sized for the channels in use;
    // the meters of unused slots hidden.
    void UpdateVisibility();
    void Reset() override;
    KString FormatValue(double value) const;
    // The panel with its content under parent.
    KControl* CreateControl(KControl* parent) override;
    // Levels, holds and value texts from the source.
    void Update() override;
    virtual double MapLevel(double level) const { return level; }
    // The level and hold bars of a channel slot.
    void SetChannelLevels(int32_t channel, double level, double hold);
    // A click on the value button or a caption: the whole meter display back
    // to rest, or only this display's source (sourceOnly, or no owner).
    void ResetFromClick(bool sourceOnly);

    KControl* GetPanel() const { return panel_; }
    KButton* GetValueButton() const { return valueButton_; }
    int32_t GetSlotCount() const { return static_cast<int32_t>(channelMeters_.size()); }
    KMeterControl* GetChannelMeter(int32_t slot) const { return channelMeters_[static_cast<size_t>(slot)]; }
    const KTwoLevelMeterBar& LevelBar(int32_t slot) const { return *levelRecordsA_[static_cast<size_t>(slot)]; }
    const KTwoLevelMeterBar& HoldBar(int32_t slot) const { return *levelRecordsB_[static_cast<size_t>(slot)]; }
    // The second pair of a slot, for the owner's code to fill.
    KTwoLevelMeterBar& RangeBarC(int32_t slot) { return *rangeRecordsC_[static_cast<size_t>(slot)]; }
    KTwoLevelMeterBar& RangeBarD(int32_t slot) { return *rangeRecordsD_[static_cast<size_t>(slot)]; }
    int32_t GetActiveChannels() const { return activeChannels_; }

    // The colour splits of the level and the hold bars.
    double barScales[2] = {0.5, 8.0 / 9.0};
    bool showLevelPair = true;
    // Two more bars per meter (style colours 3 and 2, no override).
    bool showSecondPair = false;

private:
    void BuildContent(const KString& title);
    void OnClick(const KMouseEventArgs& args);
    uint8_t Options() const;

    KMeterSource* source_ = nullptr;
    std::atomic<bool> shown_{false};
    std::atomic<bool> enabled_{false};
    bool displayMaximum_ = false;
    KControl* panel_ = nullptr;
    std::vector<KMeterControl*> channelMeters_;
    std::vector<std::unique_ptr<KTwoLevelMeterBar>> levelRecordsA_;
    std::vector<std::unique_ptr<KTwoLevelMeterBar>> levelRecordsB_;
    std::vector<std::unique_ptr<KTwoLevelMeterBar>> rangeRecordsC_;
    std::vector<std::unique_ptr<KTwoLevelMeterBar>> rangeRecordsD_;
    KButton* valueButton_ = nullptr;
    int32_t activeChannels_ = 0;
};
