#pragma once
// A named double value with a range, increments and a default: the least of
// the plug-in's double value class that the DSP settings need (the graph
// areas' limits). Its store writes the value as text with ten decimals only
// when it differs from the default.
#include "core/text/KString.h"

class KXmlNode;
struct KStoreContext;

class KValueDouble {
public:
    KString name = KString::FromLatin1("value");
    double value = 0.0;
    double min = 0.0;
    double max = 1.0;
    double inc = 0.0;
    double maxinc = 0.0;
    double defaultValue = 0.0;

    bool IsDefault() const;
    void ResetToDefault() { value = defaultValue; }
    // Clamps the value into [min, max].
    void Validate();
    double ValueToNormalized() const;
    KString GetValueText() const;
    // Parses a decimal text (locale-independent) and validates.
    void SetValueText(const KString& text);
    // In both directions the value ends clamped into its range.
    void Store(KXmlNode& node, const KStoreContext& context);
};
