#pragma once
// KBandHistoryFeed: the feed of a modulator's band display, one display over
// one source (the band history source the editor side makes). Its display
// starts with the level pair 0.8 and 1.0; it has no menu. As every feed it
// does nothing while not attached, and feeds only while its display wants
// the samples: the paired feed with its second display alone.
#include "plugin/meters/KDualMeterFeed.h"

class KBandHistoryFeed final : public KDualMeterFeed {
public:
    explicit KBandHistoryFeed(KMeterFactory& factory) : KDualMeterFeed(factory) {}

    // The display is made from the second text; the first names nothing here.
    void Create(const KString& name, const KString& displayName) override;
};
