#include "plugin/values/units/KLinkPercentValue.h"

#include "core/locks/KLockGuard.h"
#include "core/text/formatting/KValueText.h"

namespace {

// Holds the busy flag from 0 to 1 for its scope; Taken() is false when
// another conversion held it already.
class BusyHold {
public:
    explicit BusyHold(std::atomic<int32_t>& flag) : flag_(flag) {
        int32_t expected = 0;
        taken_ = flag_.compare_exchange_strong(expected, 1);
    }
    ~BusyHold() {
        if (taken_) flag_.store(0);
    }
    bool Taken() const { return taken_; }

private:
    std::atomic<int32_t>& flag_;
    bool taken_;
};

}  // namespace

KString KLinkPercentValue::FormatValue(double position) const {
    BusyHold hold(busy_);
    if (!hold.Taken()) return KString();
    KLockGuard guard = KLockGuard::LockIfPresent(lock_, true, false);
    if (delegate_ != nullptr) return delegate_->FormatValue(position);
    return FormatPercent(NormalizedToValue(position));
}

double KLinkPercentValue::ParseToNormalized(const KString& text) const {
    BusyHold hold(busy_);
    if (!hold.Taken()) return 0.0;
    KLockGuard guard = KLockGuard::LockIfPresent(lock_, true, false);
    if (delegate_ != nullptr) return delegate_->ParseText(text);
    return ValueToNormalized(text.ToDouble() * 0.01);
}
