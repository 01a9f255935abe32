#include "gui/controls/meters/sources/KMeterSource.h"

#include "core/containers/KAlignedArray.h"
#include "core/text/formatting/KValueText.h"
#include "gui/controls/meters/sources/KMeterSourceOwner.h"

#include <algorithm>
#include <cmath>

KMeterSource::KMeterSource(KMeterSourceOwner& owner, float defaultValue) : owner_(owner), defaultValue_(defaultValue) {}

void KMeterSource::SetChannels(int32_t count, double responseLength) {
    count = std::max(count, 0);
    channels_ = count;
    responseLength_ = responseLength;
    const double k = std::fabs(0.1 * responseLength) >= 1e-10 ? std::exp(-10.0 / responseLength) : 0.0;
    combined_.attack = 1.0 - k;
    combined_.decay = k;
    combined_.holdLength = static_cast<int32_t>(2.0 * responseLength);
    if (combined_.history.Position() > 0) combined_.history.Free();
    inputs_.SetCount(count);
    columns_.SetCount(count);
    blockPointers_.assign(static_cast<std::size_t>(count), nullptr);
    columnPointers_.assign(static_cast<std::size_t>(count), nullptr);
    cursor_.assign(static_cast<std::size_t>(count), nullptr);
    fill_ = 0;
}

void KMeterSource::Reset() {
    combined_.maximum = defaultValue_;
    combined_.meanSquare = 0.0;
    combined_.peak = 0.0;
    combined_.holdCounter = 0;
}

void KMeterSource::ClearHistory() { combined_.history.Fill(defaultValue_); }

void KMeterSource::RebaseHistory(int32_t position) {
    fill_ = 0;
    combined_.pending = false;
    combined_.history.Rebase(position);
}

void KMeterSource::SetHistoryLength(int32_t length) {
    combined_.history.SetLength(length, owner_.IsStaticHistory(), defaultValue_);
}

void KMeterSource::ReserveBlock(int32_t frames) {
    for (int32_t c = 0; c < channels_; ++c) inputs_.Ensure(c, std::max(frames, 1));
}

void KMeterSource::Process(int32_t channel, const float* samples, int32_t count) {
    if (channel < 0 || channel >= channels_) return;
    count = std::max(count, 0);
    if (channel == 0) samplesPerColumn_ = std::max(owner_.GetSamplesPerColumn(), 1);
    float* buffer = inputs_.Ensure(channel, std::max(count, 1));
    if (samples != nullptr) std::copy(samples, samples + count, buffer);
    blockPointers_[channel] = samples != nullptr ? buffer : nullptr;
    if (channel != channels_ - 1) return;
    ProcessChannels(samples != nullptr ? blockPointers_.data() : nullptr, count, channels_);
}

void KMeterSource::ProcessChannels(const float* const* pointers, int32_t count, int32_t channels) {
    channels = std::clamp(channels, 0, channels_);
    if (combined_.history.Length() < 1) {
        EvaluateBlock(pointers, count, channels);
        return;
    }
    const int32_t column = samplesPerColumn_;
    for (int32_t c = 0; c < channels; ++c) {
        columnPointers_[c] = columns_.Ensure(c, column);
        cursor_[c] = pointers != nullptr ? pointers[c] : nullptr;
    }
    while (count > 0) {
        const int32_t piece = std::max(std::min(count, column - fill_), 1);
        if (fill_ == 0 && count >= column) {
            EvaluateBlock(pointers != nullptr ? cursor_.data() : nullptr, column, channels);
            PushHistory();
        } else {
            for (int32_t c = 0; c < channels; ++c) {
                float* to = columns_.Data(c) + fill_;
                if (cursor_[c] != nullptr)
                    std::copy(cursor_[c], cursor_[c] + piece, to);
                else
                    std::fill(to, to + piece, defaultValue_);
            }
            fill_ += piece;
            if (fill_ >= column) {
                EvaluateBlock(columnPointers_.data(), column, channels);
                PushHistory();
                fill_ = 0;
            }
        }
        for (int32_t c = 0; c < channels; ++c)
            if (cursor_[c] != nullptr) cursor_[c] += piece;
        count -= piece;
    }
}

void KMeterSource::PushHistory() {
    combined_.history.Push(static_cast<float>(ToHistory(GetRms())));
    combined_.pending = false;
}

KString KMeterSource::FormatValue(double value, bool withUnit) const {
    return withUnit ? FormatAmplitudeDb(value) : FormatAmplitudeDbValue(value);
}

double KMeterSource::GetRms() const { return std::sqrt(combined_.meanSquare); }

void KMeterSource::GetHistory(KAlignedBuffer<float>& out, int32_t& position) const {
    CopyHistory(combined_.history, out, position);
}

void KMeterSource::CopyHistory(const KValueHistory& history, KAlignedBuffer<float>& out, int32_t& position) const {
    out.SetCount(history.Length());
    if (history.Length() > 0) std::copy(history.Data(), history.Data() + history.Length(), out.Data());
    position = history.Position();
    if (owner_.IsStaticHistory()) {
        owner_.SetHistoryPosition(position);
        position = 0;
    }
}

double KMeterSource::SetValue(double x) {
    combined_.meanSquare = x * x;
    combined_.maximum = std::max(combined_.maximum, x);
    return x * x;
}
