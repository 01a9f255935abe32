#pragma once
// KBandHistorySource: the history source behind a modulator's band display.
// Beside the base's history of the level it keeps a second history of a
// second level with ballistics of its own, so that a display can draw the
// band between two curves. Each history column holds, for the block feeding
// (FeedChannels, FeedMinMax), the smallest magnitude of the column in the
// first history and the largest in the second.
//
// Threads: as the base: fed on the audio thread, read by the display; the
// second history is sized on the GUI side only (SetHistoryLength), so feeding
// allocates nothing.
#include "core/containers/KAlignedArray.h"
#include "gui/controls/meters/sources/KMeterSource.h"

class KBandHistorySource : public KMeterSource {
public:
    using KMeterSource::KMeterSource;

    // The base's work; the second level gets the same response and a second
    // history that was written to is dropped.
    void SetChannels(int32_t count, double responseLength) override;
    void Reset() override;
    void ClearHistory() override;
    void RebaseHistory(int32_t position) override;
    void SetHistoryLength(int32_t length) override;

    // The first level from the smallest magnitude between min and max (0
    // when the block crosses zero), the second from the largest.
    void FeedMinMax(float min, float max, int32_t count);
    // x becomes the first level (squared: x^2), or the second.
    void SetSquared(double x) { combined_.meanSquare = x * x; }
    void SetSecondSquared(double x) { second_.meanSquare = x * x; }
    // The second level.
    double GetLevel() const;
    // The second history into out (resized to its length) and its write
    // position; a static history tells its owner the position and reports 0.
    void GetSecondHistory(KAlignedBuffer<float>& out, int32_t& position) const;
    const KValueHistory& SecondHistory() const { return second_.history; }

protected:
    // One history column (or a block without history): the minimum and the
    // maximum over all channels, then FeedMinMax, and the second level into
    // its history beside the base's first.
    void EvaluateBlock(const float* const* pointers, int32_t count, int32_t channels) override;

private:
    KMeterChannelState second_;
};
