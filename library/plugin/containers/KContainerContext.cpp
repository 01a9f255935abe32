#include "plugin/containers/KContainerContext.h"

KContainerContext::~KContainerContext() {
    for (int32_t i = 0; i < laidOut; ++i) Child(i)->~KProcessContext();
}

void KContainerContext::Visit() {
    for (int32_t i = 0; i < laidOut; ++i) Child(i)->Visit();
}
