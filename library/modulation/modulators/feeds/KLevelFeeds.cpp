#include "modulation/modulators/feeds/KLevelFeeds.h"

#include "modulation/modulators/feeds/KBandHistoryFeed.h"

void KHeldLevelFeed::Create(const KString& name, const KString& sourceName) {
    KMeterFactory& factory = GetFactory();
    auto source = factory.CreateHeldLevelSource(scale_);
    auto first = factory.CreateChannelMeterDisplay(name, *source);
    auto second = factory.CreateDisplay(sourceName, *source);
    Adopt(std::move(source), std::move(first), std::move(second));
}

// The band display's feed: its one display stands as the paired feed's second.
void KBandHistoryFeed::Create(const KString&, const KString& displayName) {
    KMeterFactory& factory = GetFactory();
    auto source = factory.CreateBandSource();
    auto display = factory.CreateBandDisplay(displayName, *source);
    Adopt(std::move(source), nullptr, std::move(display), 0.8f);
}
