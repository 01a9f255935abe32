#pragma once
// KValueDisplaySet: a gain-reduction meter of a module: one reduction source
// (1.0 at rest) with its value display and its history display. The set
// owns the three; it feeds the source only while a display is shown, so a
// closed editor costs the audio side nothing.
//
// Feeding runs on the audio thread; the source's input buffers are sized
// when the set is made and it is fed in pieces that fit them.
#include "gui/controls/meters/displays/KHistoryDisplay.h"
#include "gui/controls/meters/displays/KMeterValueDisplay.h"
#include "gui/controls/meters/sources/KReductionMeterSource.h"

#include <memory>

class KValueDisplaySet {
public:
    // Pieces a repeated value is fed in.
    static constexpr int32_t kFeedPiece = 64;

    explicit KValueDisplaySet(KMeterSourceOwner& owner) : owner_(owner) {}

    void Create(const KString& valueName, const KString& historyName, int32_t channels);
    bool IsActive() const { return source_ != nullptr; }

    void SetVisible(bool visible);
    void SetHistoryColor(uint32_t color);
    void SetHistoryColorStored(bool stored);
    void SetShown(bool shown);
    bool IsFed() const;

    // The gains of a block, one array per channel (null entries: none).
    void FeedChannels(const float* const* gains, int32_t count);
    // One gain for count samples on every channel.
    void FeedRepeated(float gain, int32_t count);

    void FillContextMenu(KDisplayMenuRows& menu) {
        if (value_) value_->FillContextMenu(menu);
    }
    bool OnContextMenuResult(int32_t result) { return value_ && value_->OnContextMenuResult(result); }

    KReductionMeterSource* Source() const { return source_.get(); }
    KMeterValueDisplay* ValueDisplay() const { return value_.get(); }
    KHistoryDisplay* HistoryDisplay() const { return history_.get(); }

private:
    KMeterSourceOwner& owner_;
    std::unique_ptr<KReductionMeterSource> source_;
    std::unique_ptr<KMeterValueDisplay> value_;
    std::unique_ptr<KHistoryDisplay> history_;
};
