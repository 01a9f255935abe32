#include "multiband/analyzer/engine/KSpectrumListener.h"

#include "multiband/analyzer/engine/KSpectrumChannel.h"

KSpectrumListener::~KSpectrumListener() { LeaveChannels(); }

void KSpectrumListener::LeaveChannels() {
    for (KSpectrumChannel* channel : channels_) channel->ForgetListener(*this);
    channels_.clear();
}
