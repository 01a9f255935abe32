#pragma once
// What a feature section needs of its plug-in beyond the link targets: the
// state lock that section loads and propagation take first, the sample rate
// that glides and ramps are timed against, the multiparameter list (for the
// X/Y pair, mpN variables and dependents) and the undo flag that keeps
// randomizing triggers quiet while an undo state is applied.
#include <cstdint>

#include "modulation/links/KLinkTargetHost.h"

class KLock;
class KMultiParameter;

class KSectionHost : public KLinkTargetHost {
public:
    // The plug-in's state lock, or nullptr when it has none.
    virtual KLock* GetStateLock() = 0;
    virtual double GetSampleRate() const = 0;
    virtual int32_t GetMultiParameterCount() const = 0;
    // index 0 .. count - 1.
    virtual KMultiParameter* GetMultiParameter(int32_t index) const = 0;
    virtual bool IsApplyingUndo() const { return false; }
    // Whether its meters rest while nothing reads them, so that their links
    // leave their targets unmarked (KPluginMultiParameters::SetMetersRestWhileUnread).
    virtual bool MetersRestWhileUnread() const { return false; }
    // The plug-in-wide switch that lets continuous multiparameters step.
    virtual bool IsContinuousSteppingOn() const { return false; }
    // The plug-in's switch that gives every section link value parameters.
    virtual bool IsLinkValuesSwitchOn() const { return false; }
    // Whether multiparameter controls share a row unless they say otherwise.
    virtual bool GetSameRowDefault() const { return false; }
    // The log of link target names replaced while loading: emptied before a
    // section preset loads and shown after it, whether it succeeded or not.
    virtual void ClearReplacementLog() {}
    virtual void ShowReplacementLog() {}
    // Speed, SwitchTime, Mode or Enabled of a multiparameter changed.
    virtual void UpdateMultiParameterRampFlag() {}

protected:
    ~KSectionHost() = default;
};
