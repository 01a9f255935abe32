#include "modules/analyzer/KSpectrumListener.h"

#include "modules/analyzer/KSpectrumChannel.h"

KSpectrumListener::~KSpectrumListener() {
    for (KSpectrumChannel* channel : channels_) channel->ForgetListener(*this);
}
