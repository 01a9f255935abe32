#pragma once
// The meter feed that drives two displays (a meter and its numeric readout,
// say) from one level source. Created objects go to the editor when the feed
// is attached; Detach only forgets them. Every operation except Create and
// Attach does nothing while the feed is not attached, so a closed editor
// costs one flag test per block. A feed with one display (no meter, no menu)
// adopts it as its second and hands it to the editor in the first place.
#include "plugin/meters/KMeterFeed.h"

#include <atomic>

class KDualMeterFeed : public KMeterFeed {
public:
    // Pieces of a constant level.
    static constexpr int32_t kConstantPiece = 64;

    explicit KDualMeterFeed(KMeterFactory& factory) : factory_(factory) {}
    ~KDualMeterFeed() override = default;

    void Create(const KString& name, const KString& sourceName) override;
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
    void AddContextMenuItems(KPopupMenu& menu) override;
    int32_t OnContextMenuCommand(int32_t command) override;
    void SetFeeding(int32_t feeding) override;

    bool IsActive() const { return active_.load(std::memory_order_acquire); }

protected:
    KMeterFactory& GetFactory() const { return factory_; }
    // Takes the made objects as its own until Attach; the second display
    // starts with the level pair pairFirst and 1.0. The first may be null.
    void Adopt(std::unique_ptr<KMeterLevelSource> source, std::unique_ptr<KMeterDisplay> first,
               std::unique_ptr<KMeterDisplay> second, float pairFirst = 0.5f);

private:
    bool MustFeed() const;

    KMeterFactory& factory_;
    std::atomic<bool> active_{false};
    // Made by Create and held until Attach hands them to the editor.
    std::unique_ptr<KMeterLevelSource> ownSource_;
    std::unique_ptr<KMeterDisplay> ownFirst_;
    std::unique_ptr<KMeterDisplay> ownSecond_;
    // The objects in use (the editor's once attached).
    KMeterLevelSource* source_ = nullptr;
    KMeterDisplay* first_ = nullptr;
    KMeterDisplay* second_ = nullptr;
};
