#include "modulation/modulators/feeds/KLFOMeterDisplay.h"

#include <cmath>

void KLFOMeterDisplay::Attach(KMeterFactory& factory, KMeterContainer& container, double sampleRate) {
    if (IsAttached()) return;
    auto level = std::make_unique<KHeldLevelFeed>(factory, scale_);
    level->Create(KString("Level"), KString("Level"));
    auto band = std::make_unique<KBandHistoryFeed>(factory);
    band->Create(KString(), KString("Output"));
    level->Attach(container);
    band->Attach(container);
    level_ = std::move(level);
    band_ = std::move(band);
    graph_.SetChannelCount(kChannels, sampleRate);
    graph_.Reset();
    graph_.SetActive(true);
}

void KLFOMeterDisplay::Detach() {
    if (!IsAttached()) return;
    graph_.Deactivate();
    level_->Detach();
    band_->Detach();
    level_.reset();
    band_.reset();
}

void KLFOMeterDisplay::Feed(double level, double output, int32_t count) {
    if (count <= 0 || level_ == nullptr) return;
    if (!std::isfinite(level)) level = 0.0;
    if (!std::isfinite(output)) output = 0.0;
    level_->FeedConstant(0, level, count);
    band_->FeedConstant(0, output, count);
}
