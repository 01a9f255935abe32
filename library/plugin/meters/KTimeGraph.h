#pragma once
// KTimeGraph: the history behind a meter display: one series of pixel
// columns per shown channel, with its stored settings. The owner hands it
// the lock its changes take (a plug-in gives its display lock, which the
// audio side only ever tries) and, at set-up, the channel count and the
// rate; the editor's graph reads the series.
//
// Threads: SetChannels and Reset run on the set-up thread (under the lock
// when one is given; SetChannels may allocate); the readers take the same
// lock.
#include <cstdint>
#include <vector>

#include "plugin/meters/KTimeGraphSettings.h"

class KLock;

class KTimeGraph {
public:
    // The channels a display has room for unless told otherwise.
    static constexpr int32_t kDefaultRoom = 8;
    // Pixel columns of history kept per channel.
    static constexpr int32_t kColumns = 512;

    explicit KTimeGraph(int32_t room = kDefaultRoom);

    KTimeGraphSettings& Settings() { return settings_; }
    const KTimeGraphSettings& Settings() const { return settings_; }

    void SetLock(KLock* lock) { lock_ = lock; }
    KLock* GetLock() const { return lock_; }

    // Shows min(channels, room) channels (none for a count of 0 or less);
    // one pixel column covers nearbyint(seconds per pixel x rate) samples,
    // at least 1. The series are sized for the shown channels and cleared.
    void SetChannels(int32_t channels, double rate);
    // Every series back to empty (all columns 0, position 0); the displays redraw.
    void Reset();

    int32_t GetRoom() const { return room_; }
    int32_t GetShownChannels() const { return shownChannels_; }
    int32_t GetSamplesPerPixel() const { return samplesPerPixel_; }
    double GetSampleRate() const { return sampleRate_; }
    // The column the next value goes to.
    int32_t GetHistoryPosition() const { return position_; }
    // Raised by every reset; a display redraws when it sees it move.
    uint32_t GetRefreshCount() const { return refreshCount_; }
    // kColumns values of a shown channel, oldest at the history position.
    const float* Series(int32_t channel) const;

private:
    void ClearLocked();

    KTimeGraphSettings settings_;
    KLock* lock_ = nullptr;
    int32_t room_;
    int32_t shownChannels_ = 0;
    int32_t samplesPerPixel_ = 1;
    double sampleRate_ = 0.0;
    int32_t position_ = 0;
    uint32_t refreshCount_ = 0;
    std::vector<std::vector<float>> series_;
};
