#include "gui/controls/meters/displays/KValueDisplay.h"

#include "dsp/support/StoreAttributes.h"
#include "gui/controls/meters/sources/KMeterSource.h"

#include <algorithm>

namespace {

uint32_t Channel(uint32_t colour, int32_t shift) { return (colour >> shift) & 0xFFu; }

uint32_t Strongest(uint32_t colour) { return std::max({Channel(colour, 16), Channel(colour, 8), Channel(colour, 0)}); }

}  // namespace

uint32_t FitColourToBackground(uint32_t colour, uint32_t background) {
    const uint32_t b = Strongest(background);
    const uint32_t m = Strongest(colour);
    const uint32_t target = b < 128 ? std::min(m, 128u) : b;
    uint32_t result = colour & 0xFF000000u;
    for (int32_t shift : {16, 8, 0}) {
        const uint32_t c = m == 0 ? target : Channel(colour, shift) * target / m;
        result |= c << shift;
    }
    return result;
}

void KValueDisplay::ResetSource() {
    if (source_ != nullptr) source_->Reset();
}

KString KValueDisplay::FormatValue(double value, bool withUnit) const {
    return source_ != nullptr ? source_->FormatValue(value, withUnit) : KString();
}

void KValueDisplay::Store(KXmlNode& node, const KStoreContext& context) {
    kstore::Flag(node, context, KXmlName("DisplayMaximum"), displayMaximum_, displayMaximumDefault_);
}

void KValueDisplay::FillContextMenu(KDisplayMenuRows& menu) {
    if (source_ == nullptr || !source_->SupportsMaximum()) return;
    menu.AddRow(KString("Maximum value"), KString("Displays maximum value instead of current temporary maximum"),
                displayMaximum_ ? kIconCheckOn : kIconCheckOff, kMaximumRowValue);
}

bool KValueDisplay::OnContextMenuResult(int32_t result) {
    if (result != kMaximumRowValue) return false;
    displayMaximum_ = !displayMaximum_;
    return true;
}
