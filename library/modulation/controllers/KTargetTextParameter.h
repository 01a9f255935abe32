#pragma once
// KTargetTextParameter: a continuous 0 .. 1 parameter that shows its value in
// the terms of another parameter, the row of an owner plug-in's host table
// that a target index names (a controller's Value and MaxValue read like the
// parameter they move). Without a valid target, or when the row is the
// parameter itself, its own texts.
#include <cstdint>

#include "plugin/parameters/kinds/KParameterDoubleOf.h"

class KAudioPluginBase;

class KTargetTextParameter : public KParameterDoubleOf<KValueDouble> {
public:
    KTargetTextParameter() : KParameterDoubleOf<KValueDouble>(0.0, 0.0, 1.0) {}

    void Bind(KAudioPluginBase* owner, const int32_t* target) {
        owner_ = owner;
        target_ = target;
    }

    KString GetText() const override;
    KString FormatValue(double normalized) const override;
    double ParseText(const KString& text) const override;

private:
    // The target row's parameter, or nullptr.
    const KParameter* Target() const;

    KAudioPluginBase* owner_ = nullptr;
    const int32_t* target_ = nullptr;
};
