#include "gui/controls/meters/displays/KValueDisplaySet.h"

#include <algorithm>

void KValueDisplaySet::Create(const KString& valueName, const KString& historyName, int32_t channels) {
    source_ = std::make_unique<KReductionMeterSource>(owner_, 1.0f);
    source_->SetChannels(channels, 0.0);
    source_->Reset();
    source_->ReserveBlock(kFeedPiece);
    value_ = std::make_unique<KMeterValueDisplay>(valueName, channels, true);
    value_->SetSource(source_.get());
    history_ = std::make_unique<KHistoryDisplay>(historyName);
    history_->SetSource(source_.get());
    history_->SetColor(0x00FFFFFFu);
    history_->levelA = 0.5f;
    history_->levelB = 1.0f;
    history_->levelMode = 1;
}

void KValueDisplaySet::SetVisible(bool visible) {
    if (!IsActive()) return;
    value_->SetVisible(visible);
    history_->SetVisible(visible);
}

void KValueDisplaySet::SetHistoryColor(uint32_t color) {
    if (IsActive()) history_->SetColor(color);
}

void KValueDisplaySet::SetHistoryColorStored(bool stored) {
    if (IsActive()) history_->SetColorStored(stored);
}

void KValueDisplaySet::SetShown(bool shown) {
    if (!IsActive()) return;
    value_->SetShown(shown);
    history_->SetShown(shown);
}

bool KValueDisplaySet::IsFed() const { return IsActive() && (value_->IsShown() || history_->IsShown()); }

void KValueDisplaySet::FeedChannels(const float* const* gains, int32_t count) {
    if (!IsFed()) return;
    // In pieces, so the source's buffers, sized for a piece when the set is
    // made, never grow on the audio thread whatever block the host sends.
    for (int32_t done = 0; done < count; done += kFeedPiece) {
        const int32_t n = std::min(count - done, kFeedPiece);
        for (int32_t c = 0; c < source_->GetChannelCount(); ++c)
            source_->Process(c, gains != nullptr && gains[c] != nullptr ? gains[c] + done : nullptr, n);
    }
}

void KValueDisplaySet::FeedRepeated(float gain, int32_t count) {
    if (!IsFed()) return;
    float piece[kFeedPiece];
    std::fill(piece, piece + kFeedPiece, gain);
    while (count > 0) {
        const int32_t n = std::min(count, kFeedPiece);
        for (int32_t c = 0; c < source_->GetChannelCount(); ++c) source_->Process(c, piece, n);
        count -= n;
    }
}
