#pragma once
// KMeterSource: the value source behind a level or gain-reduction meter. The
// audio side hands it each block channel by channel (Process); it keeps the
// combined mean square, peak and maximum with exponential ballistics,
// condenses the signal into one value per history column of the owner's
// samples per column, and keeps those values in a ring the history graphs
// read. The GUI reads the values through the getters, mapped by ToScale and
// ToHistory.
//
// Threads: Process runs on the feeding thread while the GUI reads; the source
// takes no lock of its own (the owner serialises resizing against reading).
// Process grows its buffers only when a block is longer, or a column wider,
// than any before.
#include "core/text/strings/KString.h"
#include "gui/controls/meters/sources/KBufferArray.h"
#include "gui/controls/meters/sources/KMeterChannelState.h"

#include <cstdint>
#include <vector>

class KMeterSourceOwner;
template <typename T>
class KAlignedBuffer;

class KMeterSource {
public:
    // defaultValue: the value of silence or of a missing channel.
    KMeterSource(KMeterSourceOwner& owner, float defaultValue);
    virtual ~KMeterSource() = default;
    KMeterSource(const KMeterSource&) = delete;
    KMeterSource& operator=(const KMeterSource&) = delete;

    // count channels with a response of R samples: decay exp(-10 / R) per
    // sample (0 when R is effectively 0), attack 1 - decay, hold 2R samples.
    // A history that was written to is dropped.
    virtual void SetChannels(int32_t count, double responseLength);
    // Maximum back to the default value; mean square, peak and hold to 0.
    virtual void Reset();
    // The history filled with the default value, written next at 0.
    virtual void ClearHistory();
    virtual void RebaseHistory(int32_t position);
    // Channel i of the block (samples null: the default value). The last
    // channel evaluates the block. A channel outside 0 .. count - 1 is ignored.
    // Sizes each channel's input buffer for blocks of up to frames, so that
    // Process allocates nothing for them on the audio thread.
    void ReserveBlock(int32_t frames);
    void Process(int32_t channel, const float* samples, int32_t count);
    // The block of all channels (pointers null, or an entry null: the
    // default value), gathered into history columns when there is a history.
    void ProcessChannels(const float* const* pointers, int32_t count, int32_t channels);
    // With unit "-6.02 dB"; without, the dB number alone ("-inf" below 1e-10).
    virtual KString FormatValue(double value, bool withUnit) const;
    virtual void SetHistoryLength(int32_t length);
    virtual double ToScale(double x) const { return x; }
    virtual double ToHistory(double x) const { return x; }
    virtual double GetRms() const;
    virtual double GetPeak() const { return combined_.peak; }
    virtual bool SupportsMaximum() const { return true; }
    virtual double GetMaximum() const { return combined_.maximum; }
    // The history into out (resized to its length) and the write position;
    // a static history tells its owner the position and reports 0.
    void GetHistory(KAlignedBuffer<float>& out, int32_t& position) const;
    // -1 in the base: it keeps no channels.
    virtual double GetChannelRms(int32_t) const { return -1.0; }
    virtual double GetChannelPeak(int32_t) const { return -1.0; }
    virtual double GetChannelMaximum(int32_t) const { return -1.0; }
    // Takes x as the current value; answers what the mean square was built from.
    virtual double SetValue(double x);

    int32_t GetChannelCount() const { return channels_; }
    float GetDefaultValue() const { return defaultValue_; }
    const KValueHistory& History() const { return combined_.history; }

protected:
    virtual void EvaluateBlock(const float* const*, int32_t, int32_t) {}
    void PushHistory();
    // GetHistory's copy for any history this source keeps.
    void CopyHistory(const KValueHistory& history, KAlignedBuffer<float>& out, int32_t& position) const;

    KMeterSourceOwner& owner_;
    float defaultValue_;
    int32_t channels_ = 0;
    double responseLength_ = 0.0;
    KMeterChannelState combined_;

private:
    KBufferArray inputs_;
    std::vector<const float*> blockPointers_;
    KBufferArray columns_;
    std::vector<const float*> columnPointers_;
    std::vector<const float*> cursor_;
    int32_t fill_ = 0;
    int32_t samplesPerColumn_ = 1;
};
