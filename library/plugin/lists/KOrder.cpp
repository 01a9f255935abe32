#include "plugin/lists/KOrder.h"

namespace {

KPluginConstruction OrderConstruction() {
    KPluginConstruction c;
    c.typeIdentifier = KString("KOrder");
    return c;
}

}  // namespace

KOrder::KOrder() : KAudioPluginListBase(OrderConstruction()) { SetClassName(KString("KOrder"), KString()); }
