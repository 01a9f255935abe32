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
}
