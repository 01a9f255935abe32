#pragma once
// The crossover points of a multiband plug-in: continuous parameters whose
// value is log10 of a frequency in hertz (20 Hz to 20 kHz, default 440 Hz),
// shown in hertz. Each point has a lock of its own that its texts and the
// crossover design take while the design switches the point's display to a
// level, fraction or panorama in the modes that do not split by frequency.
#include "core/locks/KCriticalSectionLock.h"
#include "core/math/KLogFrequency.h"
#include "plugin/parameters/kinds/KParameterDoubleOf.h"
#include "plugin/values/units/KValueFrequency.h"

class KParameterFrequency : public KParameterDoubleOf<KValueFrequency> {
public:
    KParameterFrequency();
};

class KParameterCrossoverFrequency : public KParameterFrequency {
public:
    static constexpr double kMinimum = kLog10Of20;
    static constexpr double kMaximum = kLog10Of20000;
    static constexpr double kDefault = 2.6434526764861874;  // log10 440

    KParameterCrossoverFrequency();

    KString GetText() const override;
    KString FormatValue(double normalized) const override;
    double ParseText(const KString& text) const override;

    KCriticalSectionLock& Lock() const { return lock_; }
    // Points the display at a value object (nullptr: hertz), under the lock.
    void SetFormatter(const KValueDouble* formatter);
    // The store of one point under its identifier: written when 1e-10 or more
    // from the default; read clamped into the range (missing: the default),
    // becoming the processing and current value.
    void StoreValue(KXmlNode& node, const KStoreContext& context);
    // Processing and current value v (clamped), marked changed.
    void SetPoint(double v);

private:
    mutable KCriticalSectionLock lock_;
};
