#include "plugin/product/definition/KPluginDefinition.h"

#include <algorithm>
#include <bit>

namespace {

// The largest exponent that "maxoversampling" allows: floor(log2 n), 0
// below 2.
int32_t MaxExponent(int32_t factor) {
    if (factor < 2) return 0;
    return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(factor))) - 1;
}

}  // namespace

KPluginDefinition::KPluginDefinition()
    : root_(KString("plugin")),
      switchA_(0, 0, 1, &switchAByte_),
      switchB_(0, 0, 1, &switchBByte_),
      oversampling_(0, 0, 3) {
    PresetGroup first;
    first.presetA = KString("INIT");
    first.presetB = KString("INIT");
    groups_.push_back(std::move(first));
}

int32_t KPluginDefinition::GetOption(const char* key, int32_t fallback) const {
    const KXmlName name(KString::FromLatin1(key));
    if (!root_.HasAttribute(name)) return fallback;
    return root_.GetAttribute().GetInteger();
}

void KPluginDefinition::ApplyOptions() {
    const int32_t count = std::max(GetPublicMultiCount(), 0);
    slotA_.assign(static_cast<size_t>(count), 0.0);
    slotB_.assign(static_cast<size_t>(count), 0.0);
    oversampling_.SetRange(0, MaxExponent(GetOption("maxoversampling", 8)));
}

void KPluginDefinition::SyncSlotSwitches() {
    switchA_.Set(active_ == Slot::A ? 1 : 0);
    switchB_.Set(active_ == Slot::B ? 1 : 0);
}
