#include "gui/controls/meters/KValueDisplay.h"

#include "dsp/support/StoreAttributes.h"
#include "gui/controls/meters/KMeterSource.h"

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
