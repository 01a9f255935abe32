#pragma once
// KSpectrumListener: told of every new full-rate frame of the spectrum
// channels it is registered with, on the thread that feeds them, while the
// channel's lock is held. A listener and a channel each remove themselves
// from the other when destroyed.
#include <cstdint>
#include <vector>

class KSpectrumChannel;

class KSpectrumListener {
public:
    KSpectrumListener() = default;
    virtual ~KSpectrumListener();
    KSpectrumListener(const KSpectrumListener&) = delete;
    KSpectrumListener& operator=(const KSpectrumListener&) = delete;

    virtual void OnSpectrumFrame(KSpectrumChannel& channel) = 0;

    int32_t ChannelCount() const { return static_cast<int32_t>(channels_.size()); }

protected:
    // Leaves every channel at once: a derived listener calls it first in its
    // destructor, so no frame reaches it while its members go.
    void LeaveChannels();

private:
    friend class KSpectrumChannel;
    std::vector<KSpectrumChannel*> channels_;
};
