#pragma once
// KBandHistoryFeed: the feed of a modulator's band display, one display over
// one source (the band history source the editor side makes). Its display
// starts with the level pair 0.8 and 1.0; it has no menu. As every feed it
// does nothing while not attached, and feeds only while its display wants
// the samples.
#include "plugin/meters/KMeterFeed.h"

#include <atomic>

class KBandHistoryFeed final : public KMeterFeed {
public:
    static constexpr int32_t kConstantPiece = 64;

    explicit KBandHistoryFeed(KMeterFactory& factory) : factory_(factory) {}
    ~KBandHistoryFeed() override = default;

    // The display is made from the second text; the first names nothing here.
    void Create(const KString& name, const KString& displayName) override;
    void Attach(KMeterContainer& container) override;
    void Detach() override;
    void SetEnabled(bool on) override;
    void SetScale(const int32_t* value) override;
    void SetScaleMode(int32_t mode) override;
    void SetTitle(const KString& text) override;
    void SetSubtitle(const KString& text) override;
    void FeedChannel(int32_t channel, const float* samples, int32_t count) override;
    void FeedConstant(int32_t channel, double level, int32_t count) override;
    void FeedChannels(const float* const* channels, int32_t count, int32_t channelCount) override;
    void AddContextMenuItems(KPopupMenu&) override {}
    int32_t OnContextMenuCommand(int32_t) override { return 0; }
    void SetFeeding(int32_t feeding) override;

    bool IsActive() const { return active_.load(std::memory_order_acquire); }

private:
    bool MustFeed() const { return IsActive() && display_->ShouldFeed(false); }

    KMeterFactory& factory_;
    std::atomic<bool> active_{false};
    std::unique_ptr<KMeterLevelSource> ownSource_;
    std::unique_ptr<KMeterDisplay> ownDisplay_;
    KMeterLevelSource* source_ = nullptr;
    KMeterDisplay* display_ = nullptr;
};
