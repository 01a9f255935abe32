#include "gui/graphs/meters/KFeedMembers.h"

#include <algorithm>

#include "gui/controls/menus/KPopupMenu.h"
#include "gui/controls/meters/sources/KHeldLevelMeterSource.h"
#include "gui/controls/meters/sources/KLevelMeterSource.h"
#include "gui/graphs/meters/KBandHistoryDisplay.h"
#include "gui/graphs/meters/KBandHistorySource.h"
#include "plugin/meters/KTimeGraph.h"

KFeedLevelSource::KFeedLevelSource(Kind kind) : kind_(kind) {
    switch (kind) {
    case Kind::Level: meter_ = std::make_unique<KLevelMeterSource>(*this, 1.0f); break;
    case Kind::HeldDecibels: meter_ = std::make_unique<KDecibelLevelSource>(*this, 0.0f); break;
    case Kind::HeldLinear: meter_ = std::make_unique<KLinearLevelSource>(*this, 0.0f); break;
    case Kind::Band: {
        auto band = std::make_unique<KBandHistorySource>(*this, 0.0f);
        band_ = band.get();
        meter_ = std::move(band);
        break;
    }
    }
    meter_->Reset();
}

KFeedLevelSource::~KFeedLevelSource() = default;

void KFeedLevelSource::FeedChannel(int32_t channel, const float* samples, int32_t count) {
    meter_->Process(channel, samples, std::min(count, kBlockLimit));
}

void KFeedLevelSource::FeedChannels(const float* const* channels, int32_t count, int32_t channelCount) {
    const int32_t n = std::min(channelCount, meter_->GetChannelCount());
    // In pieces the input buffers were sized for, every channel of a piece
    // before the next piece.
    for (int32_t done = 0; done < count; done += kBlockLimit) {
        const int32_t piece = std::min(count - done, kBlockLimit);
        for (int32_t c = 0; c < n; ++c) {
            const float* x = channels != nullptr && channels[c] != nullptr ? channels[c] + done : nullptr;
            meter_->Process(c, x, piece);
        }
    }
}

int32_t KFeedLevelSource::GetChannelCount() const { return meter_->GetChannelCount(); }

void KFeedLevelSource::SetChannels(int32_t count, double rate) {
    meter_->SetChannels(count, rate);
    meter_->ReserveBlock(kBlockLimit);
    meter_->Reset();
}

void KFeedLevelSource::Reset() { meter_->Reset(); }

int32_t KFeedLevelSource::GetSamplesPerColumn() const {
    return GetOwner() != nullptr ? GetOwner()->GetSamplesPerPixel() : 1;
}

bool KFeedLevelSource::IsStaticHistory() const {
    return GetOwner() != nullptr ? GetOwner()->Settings().timeGraphStatic : true;
}

void KPopupMenuRows::AddRow(const KString& caption, const KString& description, int32_t icon, int32_t value) {
    menu_.Add(caption, description, icon, value);
}

// ---- meter display

KFeedMeterDisplay::KFeedMeterDisplay(const KString& name, KFeedLevelSource& source) : KChannelMeterDisplay(name) {
    SetSource(&source.Meter());
}

bool KFeedMeterDisplay::ShouldFeed(bool strict) const {
    const KTimeGraph* owner = GetOwner();
    if (owner == nullptr) return false;
    return strict ? owner->ShouldFeedDisplayStrict(this) : owner->ShouldFeedDisplay(this);
}

void KFeedMeterDisplay::SetScale(int32_t first, int32_t second) {
    scale_[0] = first;
    scale_[1] = second;
}

void KFeedMeterDisplay::SetFloatPair(float first, float second, bool /*flag*/) {
    barScales[0] = first;
    barScales[1] = second;
}

void KFeedMeterDisplay::SetFeeding(int32_t feeding) {
    SetShown(feeding != 0);
    UpdateVisibility();
}

void KFeedMeterDisplay::AddContextMenuItems(KPopupMenu& menu) {
    KPopupMenuRows rows(menu);
    FillMenu(rows);
}

int32_t KFeedMeterDisplay::OnContextMenuCommand(int32_t command) { return MenuCommand(command) ? 1 : 0; }

// ---- value display

KFeedValueDisplay::KFeedValueDisplay(const KString& name, KFeedLevelSource& source) : KDisplaySource(name) {
    if (KBandHistorySource* band = source.Band()) {
        auto display = std::make_unique<KBandHistoryDisplay>(name);
        display->SetBandSource(band);
        band_ = display.get();
        history_ = std::move(display);
    } else {
        history_ = std::make_unique<KHistoryDisplay>(name);
        history_->SetSource(&source.Meter());
    }
    // Off until the owner shows it.
    history_->SetVisible(false);
    MirrorShown();
}

KFeedValueDisplay::~KFeedValueDisplay() = default;

void KFeedValueDisplay::AdvanceGraph() {
    if (band_ != nullptr)
        band_->Refresh(KTimeGraph::kColumns);
    else
        history_->UpdateHistory(KTimeGraph::kColumns);
    SyncGraph();
}

void KFeedValueDisplay::SyncGraph() {
    const bool ownerEnabled = GetOwner() == nullptr || GetOwner()->Settings().enabled;
    history_->SyncGraph(ownerEnabled, IsEnabled(), hasBackground_ ? &background_ : nullptr);
    if (band_ != nullptr) band_->GetGraph().SetFlag(KGraph::kVisible, history_->IsGraphShown());
}

void KFeedValueDisplay::Store(KXmlNode& node, const KStoreContext& context) {
    history_->Store(node, context);
    MirrorShown();
}

void KFeedValueDisplay::RestoreDefaults() {
    history_->RestoreDefaults();
    MirrorShown();
}

bool KFeedValueDisplay::ShouldFeed(bool strict) const {
    const KTimeGraph* owner = GetOwner();
    if (owner == nullptr) return false;
    return strict ? owner->ShouldFeedDisplayStrict(this) : owner->ShouldFeedDisplay(this);
}

void KFeedValueDisplay::SetScale(int32_t first, int32_t second) {
    scale_[0] = first;
    scale_[1] = second;
}

void KFeedValueDisplay::SetFloatPair(float first, float second, bool flag) {
    history_->levelA = first;
    history_->levelB = second;
    history_->levelMode = flag ? 1 : 0;
}

void KFeedValueDisplay::SetFeeding(int32_t feeding) {
    history_->SetVisible(feeding != 0);
    MirrorShown();
}

void KFeedValueDisplay::AddContextMenuItems(KPopupMenu& menu) {
    KPopupMenuRows rows(menu);
    history_->FillContextMenu(rows);
}

int32_t KFeedValueDisplay::OnContextMenuCommand(int32_t command) {
    return history_->OnContextMenuResult(command) ? 1 : 0;
}

bool KFeedValueDisplay::AttachToEditor(KGraphEditor& editor) {
    if (band_ == nullptr) return false;
    band_->AttachToEditor(editor);
    return true;
}
