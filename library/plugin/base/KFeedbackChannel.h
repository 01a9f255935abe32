#pragma once
// One of the feedback channels a plug-in tree shares: modules send their
// output into it on the audio thread, and at the end of the host block the
// top plug-in hands what it holds to the editor's display tap and empties
// it. Several senders in one block: a sender of a shorter block adds to
// what is held, any other overwrites it.
//
// The room is pages of its own that read as zeros and become resident only
// when something sends: the container reserves all sixteen channels for its
// block, and most trees never send to any.
#include "core/memory/KUntouchedBlock.h"

#include <cstdint>

class KFeedbackChannel {
public:
    static constexpr int32_t kCount = 16;

    // Makes room so that blocks up to count samples of up to channels
    // channels never allocate; for the set-up side.
    void Reserve(int32_t count, int32_t channels);
    // True when the send must overwrite the channel, false when it adds to
    // it (the channel holds more samples than count, of as many channels).
    bool Prepare(int32_t count, int32_t channels);
    float* Channel(int32_t channel) { return Floats() + static_cast<std::size_t>(channel) * RoomCount(); }
    const float* Channel(int32_t channel) const { return Floats() + static_cast<std::size_t>(channel) * RoomCount(); }
    int32_t HeldCount() const { return held_; }
    int32_t ChannelCount() const { return channels_; }
    void Empty() { held_ = 0; }
    // Every Prepare from now on sets bit in mask, so that whoever hands the
    // channels over visits only those sent to (mask outlives the channel).
    void TrackSends(uint32_t& mask, uint32_t bit) {
        sentMask_ = &mask;
        sentBit_ = bit;
    }

private:
    void Grow(int32_t count, int32_t channels);
    float* Floats() const { return reinterpret_cast<float*>(room_.get()); }
    std::size_t RoomCount() const { return static_cast<std::size_t>(roomCount_); }

    uint32_t* sentMask_ = nullptr;
    uint32_t sentBit_ = 0;
    int32_t held_ = 0;
    int32_t channels_ = 0;
    // roomChannels_ channels of roomCount_ samples each, one after another.
    KUntouchedBlock room_;
    int32_t roomCount_ = 0;
    int32_t roomChannels_ = 0;
};

// Where the top plug-in hands the feedback channels at the end of a block
// (the editor's displays); runs on the audio thread.
class KFeedbackTap {
public:
    virtual void OnFeedback(int32_t index, const KFeedbackChannel& channel) = 0;

protected:
    ~KFeedbackTap() = default;
};
