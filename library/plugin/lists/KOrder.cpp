#include "plugin/lists/KOrder.h"

namespace {

KPluginConstruction OrderConstruction() {
    KPluginConstruction c;
    c.typeIdentifier = KString("KOrder");
    return c;
}

}  // namespace

KOrder::KOrder() : KAudioPluginListBase(OrderConstruction()) {
    SetClassName(KString("KOrder"), KString());
    // The list is a building block: no multiparameters, modulators or
    // controllers of its own, and none of their state in its store.
    Options().noSections = true;
    // Its block reads the main and side-chain slots of its tables and
    // writes its own piece tables, never the ones it is handed.
    Options().blockKeepsTables = true;
}

void KOrder::PublishLevelSignalAndPeak(KAudioPlugin& publisher, const float* const* signals, int32_t count,
                                       int32_t channels, float peak) {
    if (&publisher == this) return KAudioPlugin::PublishLevelSignalAndPeak(publisher, signals, count, channels, peak);
    FeedDetector(publisher, signals, count, channels, peak);
}

bool KOrder::TakesGainOrLevelSignalOfSearched(KAudioPlugin& publisher, bool gain, bool level) {
    KModuleSlot* slot = FindSlot(publisher);
    return slot != nullptr && slot->GainOrLevelRead(gain, level);
}
