#pragma once
// The ordered list's "Order" parameter: the integer permutation code of the
// list's modules, whose texts name the modules in the order the code gives
// ("Stress,VariMu,76,DB160"), so a host or a linked control shows the
// order rather than its code. A typed text of the modules' names in some
// order reads back as that order's code; a number still reads as a code.
#include "plugin/parameters/kinds/KParameterInt.h"

class KAudioPluginWithFX;

class KOrderParameter : public KParameterInt {
public:
    explicit KOrderParameter(const KAudioPluginWithFX& list) : KParameterInt(0, 0, 1), list_(list) {}

    KString GetText() const override { return FormatValue(GetNormalizedValue()); }
    // The code x plays (as the value rounds it) as the names in its order;
    // the plain number while the list holds no module.
    KString FormatValue(double x) const override;
    double ParseText(const KString& text) const override;

private:
    // The list, as the container whose slots it names.
    const KAudioPluginWithFX& list_;
};
