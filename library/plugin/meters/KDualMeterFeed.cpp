#include "plugin/meters/KDualMeterFeed.h"

#include <algorithm>

void KDualMeterFeed::Create(const KString& name, const KString& sourceName) {
    auto source = factory_.CreateLevelSource();
    auto first = factory_.CreateMeterDisplay(name, *source);
    auto second = factory_.CreateDisplay(sourceName, *source);
    Adopt(std::move(source), std::move(first), std::move(second));
}

void KDualMeterFeed::Adopt(std::unique_ptr<KMeterLevelSource> source, std::unique_ptr<KMeterDisplay> first,
                           std::unique_ptr<KMeterDisplay> second, float pairFirst) {
    ownSource_ = std::move(source);
    ownFirst_ = std::move(first);
    ownSecond_ = std::move(second);
    ownSecond_->SetFloatPair(pairFirst, 1.0f, true);
    source_ = ownSource_.get();
    first_ = ownFirst_.get();
    second_ = ownSecond_.get();
}

void KDualMeterFeed::Attach(KMeterContainer& container) {
    if (source_ == nullptr) return;
    if (ownSource_ && ownFirst_) {
        container.Register(std::move(ownSource_), std::move(ownFirst_), std::move(ownSecond_));
    } else if (ownSource_) {
        container.Register(std::move(ownSource_), std::move(ownSecond_), nullptr);
    }
    active_.store(true, std::memory_order_release);
}

void KDualMeterFeed::Detach() {
    active_.store(false, std::memory_order_release);
    source_ = nullptr;
    first_ = nullptr;
    second_ = nullptr;
    ownSource_.reset();
    ownFirst_.reset();
    ownSecond_.reset();
}

void KDualMeterFeed::SetEnabled(bool on) {
    if (!IsActive()) return;
    if (first_ != nullptr) first_->SetEnabled(on);
    second_->SetEnabled(on);
}

void KDualMeterFeed::SetScale(const int32_t* value) {
    if (!IsActive() || value == nullptr) return;
    second_->SetScale(*value, *value);
}

void KDualMeterFeed::SetScaleMode(int32_t mode) {
    if (IsActive()) second_->SetScaleMode(mode);
}

void KDualMeterFeed::SetTitle(const KString& text) {
    if (!IsActive()) return;
    if (first_ != nullptr) first_->SetTitle(text);
    second_->SetTitle(text);
}

void KDualMeterFeed::SetSubtitle(const KString& text) {
    if (!IsActive()) return;
    if (first_ != nullptr) first_->SetSubtitle(text);
    second_->SetSubtitle(text);
}

bool KDualMeterFeed::MustFeed() const {
    return IsActive() && ((first_ != nullptr && first_->ShouldFeed(true)) || second_->ShouldFeed(false));
}

void KDualMeterFeed::FeedChannel(int32_t channel, const float* samples, int32_t count) {
    if (MustFeed()) source_->FeedChannel(channel, samples, count);
}

void KDualMeterFeed::FeedConstant(int32_t channel, double level, int32_t count) {
    if (!MustFeed()) return;
    float piece[kConstantPiece];
    std::fill(piece, piece + kConstantPiece, static_cast<float>(level));
    for (int32_t done = 0; done < count; done += kConstantPiece) {
        source_->FeedChannel(channel, piece, std::min(kConstantPiece, count - done));
    }
}

void KDualMeterFeed::FeedChannels(const float* const* channels, int32_t count, int32_t channelCount) {
    if (MustFeed()) source_->FeedChannels(channels, count, std::min(channelCount, source_->GetChannelCount()));
}

void KDualMeterFeed::AddContextMenuItems(KPopupMenu& menu) {
    if (IsActive() && first_ != nullptr) first_->AddContextMenuItems(menu);
}

int32_t KDualMeterFeed::OnContextMenuCommand(int32_t command) {
    return IsActive() && first_ != nullptr ? first_->OnContextMenuCommand(command) : 0;
}

void KDualMeterFeed::SetFeeding(int32_t feeding) {
    if (!IsActive()) return;
    if (first_ != nullptr) first_->SetFeeding(feeding);
    second_->SetFeeding(feeding);
}
