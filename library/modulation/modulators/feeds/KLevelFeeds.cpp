#include "modulation/modulators/feeds/KLevelFeeds.h"

void KHeldLevelFeed::Create(const KString& name, const KString& sourceName) {
    KMeterFactory& factory = GetFactory();
    auto source = factory.CreateHeldLevelSource(scale_);
    auto first = factory.CreateChannelMeterDisplay(name, *source);
    auto second = factory.CreateDisplay(sourceName, *source);
    Adopt(std::move(source), std::move(first), std::move(second));
}
