#pragma once
// KParamLock: the parameter-lock section, a switchable list of parameters
// whose values are held while the plug-in loads a state or a preset. Each
// link names one locked parameter. A hold begins before every store of the
// plug-in's state and ends after it: the outermost begin takes the locked
// values into the links, the outermost end writes them back (for the links
// that are enabled), so a load leaves the locked parameters as they were.
// Holds nest; the end of a hold follows the switch as it was when the hold
// began.
//
// The load may replace the link list itself (the state holds a "ParamLock"
// element of its own) and rebuild the host table, so the values taken are
// kept apart from the links, with the target names they are found by again.
#include <cstdint>
#include <vector>

#include "core/text/strings/KString.h"

#include "modulation/sections/KFeatureSection.h"

struct KStoreContext;

class KParamLock final : public KFeatureSection {
public:
    static constexpr char kElement[] = "ParamLock";

    explicit KParamLock(KSectionHost* owner);

    // Deletes every link and switches the lock off.
    void DefineParameters() override { Clear(); }
    void Clear();

    void BeginHold();
    void EndHold();

    // "ParamLock" under the plug-in's node: "Enabled" (written only when on)
    // and the links as "Parameter" children; an empty element is removed.
    void Store(KXmlNode& pluginNode, const KStoreContext& context);

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    int32_t GetHoldCount() const { return holds_; }

private:
    struct Taken {
        KString name;
        int32_t row;
        double value;
    };

    std::vector<Taken> taken_;
    int32_t holds_ = 0;
    bool enabled_ = false;
    bool capturedEnabled_ = false;
};
