#pragma once
// What a meter source asks of the time graph it feeds: how many samples make
// one history column, whether the history stays in place (static) or
// scrolls, where a static history is being written, and the decibel range the
// history values are scaled to.
#include <cstdint>

class KMeterSourceOwner {
public:
    virtual ~KMeterSourceOwner() = default;
    virtual int32_t GetSamplesPerColumn() const = 0;
    virtual bool IsStaticHistory() const = 0;
    // Told the write position of a static history when it is read.
    virtual void SetHistoryPosition(int32_t position) = 0;
    virtual double GetDecibelRange() const = 0;
};
