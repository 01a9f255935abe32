#pragma once
// KLinkValueListener: the multiparameter's subscriptions to parameters. A
// change of its own "Enabled", "Speed" or "Switch time" has the plug-in
// look again whether any multiparameter may ramp. The subscriptions end with
// the listener. (A change of a link's Value, MaxValue or Range through its
// link value parameters reaches the multiparameter through their change
// hook, not an event.)
#include "core/events/KEventReceiver.h"
#include "plugin/parameters/base/KParameterEvents.h"

class KMultiParameter;

class KLinkValueListener final : public KEventReceiver {
public:
    explicit KLinkValueListener(KMultiParameter& owner) : owner_(owner) {}
    ~KLinkValueListener() override { DisconnectAll(); }
    void OnRampSettingChanged(const KParameterEvent&);

private:
    KMultiParameter& owner_;
};
