#include "gui/controls/meters/displays/KHistoryDisplay.h"

#include "core/text/formatting/KColorText.h"
#include "dsp/support/StoreAttributes.h"
#include "gui/controls/meters/sources/KMeterSource.h"

#include <cmath>

KHistoryDisplay::KHistoryDisplay(const KString& name) : KValueDisplay(name) {
    graph_.colorId = 1;
    graph_.color = 0x00FFFFFFu;
    graph_.alpha = 1.0f;
    graph_.SetHistory(history_.Data(), 0, 0);
}

void KHistoryDisplay::ApplyToGraph() {
    graph_.color = color_;
    graph_.alpha = alpha_;
}

void KHistoryDisplay::ApplyToGraph(uint32_t background) {
    ApplyToGraph();
    graph_.color = FitColourToBackground(color_, background);
}

void KHistoryDisplay::SyncGraph(bool ownerEnabled, bool enabled, const uint32_t* background) {
    if (!ownerEnabled) {
        graphShown_ = false;
        return;
    }
    graphShown_ = IsVisible() && IsShown() && enabled;
    if (background != nullptr)
        ApplyToGraph(*background);
    else
        ApplyToGraph();
    graph_.fillAlpha = levelA;
    graph_.lineAlpha = levelB;
    graph_.lineWidth = lineWidth;
    graph_.dotSize = dotSize;
    graph_.dotAlpha = dotSize > 0 ? 1.0f : 0.0f;
    if (source_ != nullptr) graph_.baseline = source_->ToHistory(source_->GetRms());
}

void KHistoryDisplay::ResetSource() {
    if (source_ != nullptr) source_->ClearHistory();
}

void KHistoryDisplay::Store(KXmlNode& node, const KStoreContext& context) {
    kstore::Flag(node, context, KXmlName("Visible"), visible_, visibleDefault_);
    double alpha = alpha_;
    kstore::Double(node, context, KXmlName("Alpha"), alpha, alphaDefault_);
    alpha_ = static_cast<float>(alpha);
    if (!colorStored_) return;
    const KXmlName key("Color");
    if (context.IsStoring()) {
        if (color_ != colorDefault_) {
            KVariant v;
            v.SetText(ColorToHex(color_));
            node.SetAttribute(key, v);
        }
    } else {
        color_ = node.HasAttribute(key) ? ColorFromHex(node.GetAttribute().GetString()) : colorDefault_;
    }
}

void KHistoryDisplay::RestoreDefaults() {
    visible_ = visibleDefault_;
    alpha_ = alphaDefault_;
    color_ = colorDefault_;
}

void KHistoryDisplay::UpdateHistory(int32_t length) {
    if (source_ == nullptr) return;
    source_->SetHistoryLength(length);
    int32_t position = 0;
    source_->GetHistory(history_, position);
    graph_.SetHistory(history_.Data(), history_.Count(), position);
    graph_.CopyHistory();
}
