#pragma once
// KValueFrequency: a value v = log10(f / 1 Hz), shown and typed in hertz
// ("2 kHz", "440 Hz"). An attached formatter (another value object the owner
// points it at) shows and parses the value's position instead; a lock given
// by the owner serialises the texts with whoever switches the formatter.
#include "plugin/values/base/KValueEditorHost.h"
#include "plugin/values/numbers/KValueDouble.h"

class KLock;

class KValueFrequency : public KValueDouble {
public:
    using KValueDouble::KValueDouble;

    KString GetText() const override { return FormatValue(GetNormalized()); }
    bool SetText(const KString& text) override;
    KString FormatValue(double position) const override;
    // A typed frequency; zero, negative or no number gives position 0.
    double ParseToNormalized(const KString& text) const override;
    // v = log10(1 / seconds) for a period above 1e-10 s (true); else nothing.
    bool SetFromPeriod(double seconds);
    // The type-in dialog offers the note-entry panel over the value's range
    // when it reaches into 20 Hz .. 20 kHz.
    void AddValueEditor(KValueEditorHost& host) const override { OfferNoteEntryPanel(host, GetMin(), GetMax()); }

    void SetFormatter(const KValueDouble* formatter) { formatter_ = formatter; }
    const KValueDouble* GetFormatter() const { return formatter_; }
    void SetLock(KLock* lock) { lock_ = lock; }
    KLock* GetLock() const { return lock_; }

private:
    const KValueDouble* formatter_ = nullptr;
    KLock* lock_ = nullptr;
};
