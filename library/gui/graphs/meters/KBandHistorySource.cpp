#include "gui/graphs/meters/KBandHistorySource.h"

#include "gui/controls/meters/sources/KMeterSourceOwner.h"

#include <algorithm>
#include <cmath>

void KBandHistorySource::SetChannels(int32_t count, double responseLength) {
    KMeterSource::SetChannels(count, responseLength);
    second_.attack = combined_.attack;
    second_.decay = combined_.decay;
    second_.holdLength = combined_.holdLength;
    if (second_.history.Position() > 0) second_.history.Free();
}

void KBandHistorySource::Reset() {
    KMeterSource::Reset();
    second_.maximum = defaultValue_;
    second_.meanSquare = 0.0;
    second_.peak = 0.0;
    second_.holdCounter = 0;
}

void KBandHistorySource::ClearHistory() {
    KMeterSource::ClearHistory();
    second_.history.Fill(defaultValue_);
}

void KBandHistorySource::RebaseHistory(int32_t position) {
    KMeterSource::RebaseHistory(position);
    second_.pending = false;
    second_.history.Rebase(position);
}

void KBandHistorySource::SetHistoryLength(int32_t length) {
    KMeterSource::SetHistoryLength(length);
    second_.history.SetLength(length, owner_.IsStaticHistory(), defaultValue_);
}

void KBandHistorySource::FeedMinMax(float min, float max, int32_t) {
    const double smallest = max >= 0.0f ? std::max(min, 0.0f) : -max;
    const double largest = max >= 0.0f && max > -min ? max : -min;
    SetSquared(smallest);
    SetSecondSquared(largest);
}

double KBandHistorySource::GetLevel() const { return std::sqrt(second_.meanSquare); }

void KBandHistorySource::GetSecondHistory(KAlignedBuffer<float>& out, int32_t& position) const {
    CopyHistory(second_.history, out, position);
}

void KBandHistorySource::EvaluateBlock(const float* const* pointers, int32_t count, int32_t channels) {
    float lo = 0.0f, hi = 0.0f;
    bool any = false;
    for (int32_t c = 0; pointers != nullptr && c < channels; ++c) {
        const float* x = pointers[c];
        if (x == nullptr || count <= 0) continue;
        const auto [a, b] = std::minmax_element(x, x + count);
        lo = any ? std::min(lo, *a) : *a;
        hi = any ? std::max(hi, *b) : *b;
        any = true;
    }
    FeedMinMax(lo, hi, count);
    // The base writes the first history right after a column; the second
    // goes beside it.
    if (History().Length() > 0 && second_.history.Length() > 0) {
        second_.history.Push(static_cast<float>(ToHistory(GetLevel())));
        second_.pending = false;
    }
}
