#pragma once
// The meter feed: connects a DSP module to the meter displays of the editor.
// The module hands it blocks of samples or constant levels on the audio
// thread; the feed passes them on only while a display shows them.
//
// The displays and the level source belong to the editor's meter code; the
// feed sees them through the small interfaces below and gets them from the
// factory that the editor side supplies.
#include "core/events/KEventReceiver.h"
#include "core/text/strings/KString.h"

#include <cstdint>
#include <memory>

class KPopupMenu;

// The meter data source that displays read.
class KMeterLevelSource {
public:
    virtual ~KMeterLevelSource() = default;
    // One channel's samples; the source processes all channels when the last arrives.
    virtual void FeedChannel(int32_t channel, const float* samples, int32_t count) = 0;
    virtual void FeedChannels(const float* const* channels, int32_t count, int32_t channelCount) = 0;
    virtual int32_t GetChannelCount() const = 0;
};

// A value display reading a level source.
class KMeterDisplay {
public:
    virtual ~KMeterDisplay() = default;
    // Present, not suspended, enabled, and visible or processing while hidden;
    // the strict form without the shortcut for a pending display.
    virtual bool ShouldFeed(bool strict) const = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual void SetScale(int32_t first, int32_t second) = 0;
    virtual void SetScaleMode(int32_t mode) = 0;
    virtual void SetTitle(const KString& text) = 0;
    virtual void SetSubtitle(const KString& text) = 0;
    virtual void SetFloatPair(float first, float second, bool flag) = 0;
    virtual void SetFeeding(int32_t feeding) = 0;
    virtual void AddContextMenuItems(KPopupMenu& menu) = 0;
    virtual int32_t OnContextMenuCommand(int32_t command) = 0;
};

// The scale of a modulator's level source: decibels (-80 dB .. 0 dB) or
// levels as they are.
enum class KLevelSourceScale : uint8_t { Decibels, Linear };

// What the editor side supplies to make and register the feed's objects.
class KMeterFactory {
public:
    virtual std::unique_ptr<KMeterLevelSource> CreateLevelSource() = 0;
    // A value display (the level over time).
    virtual std::unique_ptr<KMeterDisplay> CreateDisplay(const KString& name, KMeterLevelSource& source) = 0;
    // The paired feed's own meter (bars scaled 0.25 and 0.5); an editor side
    // without one gives its plain display.
    virtual std::unique_ptr<KMeterDisplay> CreateMeterDisplay(const KString& name, KMeterLevelSource& source) {
        return CreateDisplay(name, source);
    }
    // A level source with held peaks and falling levels on the scale, at
    // rest at 0; an editor side without one gives its plain source.
    virtual std::unique_ptr<KMeterLevelSource> CreateHeldLevelSource(KLevelSourceScale /*scale*/) {
        return CreateLevelSource();
    }
    // The channel meter display as it is built (bars scaled 0.5 and 8/9),
    // not turned into the paired feed's own meter; an editor side without
    // one gives its plain display.
    virtual std::unique_ptr<KMeterDisplay> CreateChannelMeterDisplay(const KString& name, KMeterLevelSource& source) {
        return CreateDisplay(name, source);
    }
    // The source of a band display: the smallest and the largest magnitude
    // of each block in two histories; an editor side without one gives its
    // plain source.
    virtual std::unique_ptr<KMeterLevelSource> CreateBandSource() { return CreateLevelSource(); }
    // The display that draws a band source's two histories as a band.
    virtual std::unique_ptr<KMeterDisplay> CreateBandDisplay(const KString& name, KMeterLevelSource& source) {
        return CreateDisplay(name, source);
    }

protected:
    ~KMeterFactory() = default;
};

// The editor container that takes over the objects of an attached feed.
class KMeterContainer {
public:
    virtual void Register(std::unique_ptr<KMeterLevelSource> source, std::unique_ptr<KMeterDisplay> first,
                          std::unique_ptr<KMeterDisplay> second) = 0;

protected:
    ~KMeterContainer() = default;
};

// An object a feed owns and deletes with itself.
class KMeterFeedObject {
public:
    virtual ~KMeterFeedObject() = default;
};

class KMeterFeed : public KEventReceiver {
public:
    ~KMeterFeed() override = default;

    virtual void Create(const KString& name, const KString& sourceName) = 0;
    virtual void Attach(KMeterContainer& container) = 0;
    virtual void Detach() = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual void SetScale(const int32_t* value) = 0;
    virtual void SetScaleMode(int32_t mode) = 0;
    virtual void SetTitle(const KString& text) = 0;
    virtual void SetSubtitle(const KString& text) = 0;
    virtual void FeedChannel(int32_t channel, const float* samples, int32_t count) = 0;
    virtual void FeedConstant(int32_t channel, double level, int32_t count) = 0;
    virtual void FeedChannels(const float* const* channels, int32_t count, int32_t channelCount) = 0;
    virtual void AddContextMenuItems(KPopupMenu& menu) = 0;
    virtual int32_t OnContextMenuCommand(int32_t command) = 0;
    virtual void SetFeeding(int32_t feeding) = 0;

    void SetOwnedObject(std::unique_ptr<KMeterFeedObject> object) { owned_ = std::move(object); }
    KMeterFeedObject* GetOwnedObject() const { return owned_.get(); }

private:
    std::unique_ptr<KMeterFeedObject> owned_;
};
