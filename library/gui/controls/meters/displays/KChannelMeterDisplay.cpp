#include "gui/controls/meters/displays/KChannelMeterDisplay.h"

#include <algorithm>

#include "dsp/support/StoreAttributes.h"
#include "gui/controls/KLayout.h"
#include "gui/controls/containers/KPanel.h"
#include "gui/controls/meters/KMeterControl.h"
#include "gui/controls/meters/displays/KValueDisplay.h"
#include "gui/controls/meters/sources/KMeterSource.h"
#include "gui/controls/standard/KButton.h"
#include "gui/controls/standard/KStatic.h"
#include "plugin/meters/KTimeGraph.h"

namespace {

// Without an owner a display lays itself out with the defaults of one.
const KTimeGraph& Settings(const KTimeGraph* owner) {
    static const KTimeGraph defaults;
    return owner != nullptr ? *owner : defaults;
}

}  // namespace

KChannelMeterDisplay::KChannelMeterDisplay(const KString& name) : KDisplaySource(name) {}

KChannelMeterDisplay::~KChannelMeterDisplay() = default;

uint8_t KChannelMeterDisplay::Options() const { return Settings(GetOwner()).options; }

void KChannelMeterDisplay::Store(KXmlNode& node, const KStoreContext& context) {
    kstore::Flag(node, context, KXmlName("DisplayMaximum"), displayMaximum_, false);
}

void KChannelMeterDisplay::FillMenu(KDisplayMenuRows& menu) {
    menu.AddRow(KString("Maximum value"), KString("Displays maximum value instead of current temporary maximum"),
                displayMaximum_ ? KValueDisplay::kIconCheckOn : KValueDisplay::kIconCheckOff,
                KValueDisplay::kMaximumRowValue);
}

bool KChannelMeterDisplay::MenuCommand(int32_t command) {
    if (command != KValueDisplay::kMaximumRowValue) return false;
    displayMaximum_ = !displayMaximum_;
    return true;
}

void KChannelMeterDisplay::SetChannelCount(int32_t count, double /*rate*/) { activeChannels_ = count; }

void KChannelMeterDisplay::Reset() {
    if (source_ != nullptr) source_->Reset();
}

KString KChannelMeterDisplay::FormatValue(double value) const {
    if (source_ == nullptr) return KString();
    return source_->FormatValue(value, (Options() & KTimeGraph::kOptionValueFormat) == 0);
}

KControl* KChannelMeterDisplay::CreateControl(KControl* parent) {
    panel_ = new KPanel(parent, GetName(), false);
    BuildContent(GetName());
    return panel_;
}

void KChannelMeterDisplay::BuildContent(const KString& title) {
    const KTimeGraph& owner = Settings(GetOwner());
    const uint8_t options = owner.options;
    const bool horizontal = (options & KTimeGraph::kOptionHorizontal) != 0;
    const int32_t slots = source_ != nullptr && source_->GetChannelCount() == 1 ? 1 : owner.GetRoom();
    if (!title.IsEmpty()) {
        KTextLabel label(title, 25);
        label.Edit().colourIndex = owner.captionColour;
        auto* name = new KStatic(panel_, KString("name"), label, 0);
        if (horizontal) name->SetFixedSize(owner.titleSize, owner.titleSize);
        (new KSideLayout(panel_, horizontal ? 0 : 2))->AddControl(name);
    }
    const bool captions = slots > 1 && (options & KTimeGraph::kOptionChannelCaptions) != 0;
    valueButton_ = nullptr;
    if ((options & KTimeGraph::kOptionValueButton) != 0 && !captions) {
        valueButton_ =
            new KButton(panel_, KString("Content"), KTextLabel(KString(" "), 24), this, &KChannelMeterDisplay::OnClick);
        valueButton_->SetFontIndex(owner.fontIndex);
        valueButton_->SetMinimalSize(horizontal ? owner.valueWidth : 100, 16);
        (new KSideLayout(panel_, horizontal ? 1 : 3))->AddControl(valueButton_);
    }
    // Rows of horizontal bars, or columns of vertical ones.
    auto* meters = new KLinearLayout(panel_, !horizontal);
    channelMeters_.resize(static_cast<size_t>(slots), nullptr);
    const size_t had = levelRecordsA_.size();
    for (auto* records : {&levelRecordsA_, &levelRecordsB_, &rangeRecordsC_, &rangeRecordsD_})
        records->resize(static_cast<size_t>(slots));
    for (size_t i = had; i < levelRecordsA_.size(); ++i) {
        levelRecordsA_[i] = std::make_unique<KTwoLevelMeterBar>();
        levelRecordsB_[i] = std::make_unique<KTwoLevelMeterBar>();
        rangeRecordsC_[i] = std::make_unique<KTwoLevelMeterBar>();
        rangeRecordsD_[i] = std::make_unique<KTwoLevelMeterBar>();
    }
    for (int32_t c = 0; c < slots; ++c) {
        auto* meter = new KMeterControl(panel_, KString("Channel") + KString::FromInteger(c), captions, horizontal,
                                        owner.fontIndex, owner.valueWidth, 16);
        meter->SetOrientation(horizontal ? 1 : 2);
        meter->ClickEvent.AddHandler(this, &KChannelMeterDisplay::OnClick);
        meters->AddControl(meter);
        meter->SetVisible(c < activeChannels_);
        if (showLevelPair) {
            meter->AddBar(levelRecordsA_[static_cast<size_t>(c)].get());
            meter->AddBar(levelRecordsB_[static_cast<size_t>(c)].get());
        }
        if (showSecondPair) {
            for (KTwoLevelMeterBar* bar :
                 {rangeRecordsC_[static_cast<size_t>(c)].get(), rangeRecordsD_[static_cast<size_t>(c)].get()}) {
                bar->colorIndex[0] = 3;
                bar->colorIndex[1] = 2;
                bar->colorOverride[0] = bar->colorOverride[1] = 0;
                meter->AddBar(bar);
            }
        }
        channelMeters_[static_cast<size_t>(c)] = meter;
    }
}

void KChannelMeterDisplay::UpdateVisibility() {
    if (panel_ == nullptr) return;
    panel_->SetVisible(IsShown());
    const int32_t sourceChannels = source_ != nullptr ? source_->GetChannelCount() : 0;
    const int32_t extent = std::max(100, 50 * std::min(sourceChannels, activeChannels_));
    const KSize now = panel_->GetMinimalSize();
    if ((Options() & KTimeGraph::kOptionHorizontal) != 0)
        panel_->SetMinimalSize(now.width, extent);
    else
        panel_->SetMinimalSize(extent, now.height);
    for (size_t i = 0; i < channelMeters_.size(); ++i)
        if (channelMeters_[i] != nullptr) channelMeters_[i]->SetVisible(static_cast<int32_t>(i) < activeChannels_);
}

void KChannelMeterDisplay::SetChannelLevels(int32_t channel, double level, double hold) {
    if (channel < 0 || channel >= static_cast<int32_t>(levelRecordsA_.size())) return;
    KTwoLevelMeterBar& a = *levelRecordsA_[static_cast<size_t>(channel)];
    KTwoLevelMeterBar& b = *levelRecordsB_[static_cast<size_t>(channel)];
    // The level from the bottom; the hold as a thin mark at its value.
    a.threshold[0] = barScales[0];
    a.lowSource.Set(0.0);
    a.highSource.Set(level);
    b.threshold[0] = barScales[1];
    b.lowSource.Set(std::max(0.0, hold - 0.02));
    b.highSource.Set(hold);
    a.Refresh();
    b.Refresh();
}

void KChannelMeterDisplay::Update() {
    if (source_ == nullptr) return;
    const int32_t n = source_->GetChannelCount();
    if (n < 1) return;
    if (n == 1)
        SetChannelLevels(0, MapLevel(source_->ToScale(source_->GetRms())),
                         MapLevel(source_->ToScale(source_->GetPeak())));
    const uint8_t options = Options();
    if ((options & KTimeGraph::kOptionValueButton) != 0 && valueButton_ != nullptr) {
        const double v = displayMaximum_ ? source_->GetMaximum() : source_->GetPeak();
        valueButton_->SetCaptionLabel(KTextLabel(FormatValue(v), 24));
    }
    if (n >= 2)
        for (int32_t i = 0; i < static_cast<int32_t>(channelMeters_.size()); ++i)
            SetChannelLevels(i, MapLevel(source_->ToScale(source_->GetChannelRms(i))),
                             MapLevel(source_->ToScale(source_->GetChannelPeak(i))));
    if ((options & KTimeGraph::kOptionChannelCaptions) == 0) return;
    for (int32_t i = 0; i < static_cast<int32_t>(channelMeters_.size()); ++i) {
        KMeterControl* meter = channelMeters_[static_cast<size_t>(i)];
        if (meter == nullptr || meter->GetCaption() == nullptr) continue;
        const double v = displayMaximum_ ? source_->GetChannelMaximum(i) : source_->GetChannelPeak(i);
        meter->GetCaption()->SetCaptionLabel(KTextLabel(FormatValue(v), 24));
    }
}

void KChannelMeterDisplay::ResetFromClick(bool sourceOnly) {
    if (!sourceOnly && GetOwner() != nullptr) {
        GetOwner()->Reset();
        return;
    }
    Reset();
}

void KChannelMeterDisplay::OnClick(const KMouseEventArgs& /*args*/) { ResetFromClick(false); }
