#include "modulation/modulators/feeds/KBandHistoryFeed.h"

#include <algorithm>

void KBandHistoryFeed::Create(const KString&, const KString& displayName) {
    ownSource_ = factory_.CreateBandSource();
    ownDisplay_ = factory_.CreateBandDisplay(displayName, *ownSource_);
    ownDisplay_->SetFloatPair(0.8f, 1.0f, true);
    source_ = ownSource_.get();
    display_ = ownDisplay_.get();
}

void KBandHistoryFeed::Attach(KMeterContainer& container) {
    if (source_ == nullptr) return;
    if (ownSource_) container.Register(std::move(ownSource_), std::move(ownDisplay_), nullptr);
    active_.store(true, std::memory_order_release);
}

void KBandHistoryFeed::Detach() {
    active_.store(false, std::memory_order_release);
    source_ = nullptr;
    display_ = nullptr;
    ownSource_.reset();
    ownDisplay_.reset();
}

void KBandHistoryFeed::SetEnabled(bool on) {
    if (IsActive()) display_->SetEnabled(on);
}

void KBandHistoryFeed::SetScale(const int32_t* value) {
    if (IsActive() && value != nullptr) display_->SetScale(*value, *value);
}

void KBandHistoryFeed::SetScaleMode(int32_t mode) {
    if (IsActive()) display_->SetScaleMode(mode);
}

void KBandHistoryFeed::SetTitle(const KString& text) {
    if (IsActive()) display_->SetTitle(text);
}

void KBandHistoryFeed::SetSubtitle(const KString& text) {
    if (IsActive()) display_->SetSubtitle(text);
}

void KBandHistoryFeed::FeedChannel(int32_t channel, const float* samples, int32_t count) {
    if (MustFeed()) source_->FeedChannel(channel, samples, count);
}

void KBandHistoryFeed::FeedConstant(int32_t channel, double level, int32_t count) {
    if (!MustFeed()) return;
    float piece[kConstantPiece];
    std::fill(piece, piece + kConstantPiece, static_cast<float>(level));
    for (int32_t done = 0; done < count; done += kConstantPiece)
        source_->FeedChannel(channel, piece, std::min(kConstantPiece, count - done));
}

void KBandHistoryFeed::FeedChannels(const float* const* channels, int32_t count, int32_t channelCount) {
    if (MustFeed()) source_->FeedChannels(channels, count, std::min(channelCount, source_->GetChannelCount()));
}

void KBandHistoryFeed::SetFeeding(int32_t feeding) {
    if (IsActive()) display_->SetFeeding(feeding);
}
