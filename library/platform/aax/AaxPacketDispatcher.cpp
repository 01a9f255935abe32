#include "platform/aax/AaxPacketDispatcher.h"

void AAX_CPacketDispatcher::Dispatch(const AAX_CParameter& parameter, AAX_IController* controller) const {
    if (controller == nullptr) return;
    for (const Entry& e : entries_) {
        if (e.identifier != parameter.Identifier()) continue;
        if (parameter.Type() == AAX_EParameterType::Bool) {
            const int32_t on = parameter.NormalizedValue() >= 0.5 ? 1 : 0;
            controller->PostPacket(e.field, &on, sizeof on);
        } else {
            const float value = static_cast<float>(parameter.NormalizedValue());
            controller->PostPacket(e.field, &value, sizeof value);
        }
    }
}
