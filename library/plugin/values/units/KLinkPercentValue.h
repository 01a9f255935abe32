#pragma once
// KLinkPercentValue: the percent value of parameter links and controllers. Its
// text conversions are guarded against re-entry: a conversion that starts
// while one runs (say, a display delegate that asks the value for its own
// text) returns at once, an empty text or position 0, instead of recursing.
// An optional display delegate formats and parses in its place, under the
// value's lock when it has one.
#include <atomic>

#include "plugin/values/units/KValuePercent.h"

class KLock;

class KLinkPercentValue : public KValuePercent {
public:
    class Delegate {
    public:
        virtual KString FormatValue(double position) = 0;
        virtual double ParseText(const KString& text) = 0;

    protected:
        ~Delegate() = default;
    };

    using KValuePercent::KValuePercent;

    KString FormatValue(double position) const override;
    double ParseToNormalized(const KString& text) const override;

    // Neither is owned; both must outlive the value.
    void SetDelegate(Delegate* delegate) { delegate_ = delegate; }
    Delegate* GetDelegate() const { return delegate_; }
    void SetLock(KLock* lock) { lock_ = lock; }

private:
    mutable std::atomic<int32_t> busy_{0};
    Delegate* delegate_ = nullptr;
    KLock* lock_ = nullptr;
};
