#include "modules/analyzer/KSpectrumListener.h"

#include "modules/analyzer/KSpectrumChannel.h"

KSpectrumListener::~KSpectrumListener() { LeaveChannels(); }

void KSpectrumListener::LeaveChannels() {
    for (KSpectrumChannel* channel : channels_) channel->ForgetListener(*this);
    channels_.clear();
}
