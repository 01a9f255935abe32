#pragma once
// KLinkValueListener: the multiparameter's subscription to its link value
// parameters. A change of a link's Value, MaxValue or Range through them
// propagates the multiparameter's value to all its targets again. The
// subscriptions end with the listener.
#include "core/events/KEventReceiver.h"
#include "plugin/parameters/base/KParameterEvents.h"

class KMultiParameter;

class KLinkValueListener final : public KEventReceiver {
public:
    explicit KLinkValueListener(KMultiParameter& owner) : owner_(owner) {}
    ~KLinkValueListener() override { DisconnectAll(); }
    void OnLinkValueChanged(const KParameterEvent&);

private:
    KMultiParameter& owner_;
};
