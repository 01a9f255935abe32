#include "core/containers/KItemOrder.h"

#include "core/locks/KLockGuard.h"

#include <algorithm>
#include <cmath>

KItemOrder::KItemOrder() {
    for (int32_t i = 0; i < kMaxItems; ++i) order_[static_cast<std::size_t>(i)] = i;
}

void KItemOrder::SetCount(int32_t n) {
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    count_ = std::clamp(n, 0, kMaxItems);
    code_ = 0;
    DecodeLocked();
}

void KItemOrder::Decode() {
    if (count_ == 0) return;
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    DecodeLocked();
}

void KItemOrder::Encode() {
    if (count_ == 0) return;
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    EncodeLocked();
}

void KItemOrder::SetCode(int32_t code) {
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    code_ = std::clamp(code, 0, kMaxCode);
    DecodeLocked();
}

void KItemOrder::DecodeLocked() {
    if (count_ == 0) return;
    // A negative code (written through the code pointer) would make the
    // digits negative and index before the pool.
    uint32_t rest = static_cast<uint32_t>(std::max(code_, 0));
    std::array<int32_t, kMaxItems> pool{};
    for (int32_t i = 0; i < count_; ++i) pool[static_cast<std::size_t>(i)] = i;
    int32_t left = count_;
    for (int32_t p = 0; p < count_ - 1; ++p) {
        const uint32_t radix = static_cast<uint32_t>(count_ - p);
        const int32_t digit = static_cast<int32_t>(rest % radix);
        rest /= radix;
        order_[static_cast<std::size_t>(p)] = pool[static_cast<std::size_t>(digit)];
        std::copy(pool.begin() + digit + 1, pool.begin() + left, pool.begin() + digit);
        --left;
    }
    order_[static_cast<std::size_t>(count_ - 1)] = pool[0];
}

void KItemOrder::EncodeLocked() {
    if (count_ == 0) return;
    std::array<int32_t, kMaxItems> pool{};
    std::array<int32_t, kMaxItems> digits{};
    for (int32_t i = 0; i < count_; ++i) pool[static_cast<std::size_t>(i)] = i;
    int32_t left = count_;
    for (int32_t p = 0; p < count_; ++p) {
        const auto end = pool.begin() + left;
        const auto at = std::find(pool.begin(), end, order_[static_cast<std::size_t>(p)]);
        const int32_t digit = static_cast<int32_t>(at - pool.begin());
        digits[static_cast<std::size_t>(p)] = digit;
        if (at != end) {
            std::copy(at + 1, end, at);
            --left;
        }
    }
    // digit[p] < n - p always, so the code stays below n! and within 32 bits.
    int64_t code = 0;
    for (int32_t p = count_ - 2; p >= 0; --p) code = code * (count_ - p) + digits[static_cast<std::size_t>(p)];
    code_ = static_cast<int32_t>(std::min<int64_t>(code, kMaxCode));
}

void KItemOrder::Move(int32_t from, int32_t to) {
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    if (from < 0 || from >= count_ || to < 0 || to >= count_) return;
    const auto first = order_.begin();
    if (from < to) {
        std::rotate(first + from, first + from + 1, first + to + 1);
    } else if (to < from) {
        std::rotate(first + to, first + from, first + from + 1);
    }
    EncodeLocked();
}

void KItemOrder::RemoveAt(int32_t position) {
    KLockGuard guard = KLockGuard::LockIfPresent(lock_);
    if (position < 0 || position >= count_) return;
    const int32_t removed = order_[static_cast<std::size_t>(position)];
    std::copy(order_.begin() + position + 1, order_.begin() + count_, order_.begin() + position);
    --count_;
    for (int32_t p = 0; p < count_; ++p) {
        int32_t& entry = order_[static_cast<std::size_t>(p)];
        if (entry > removed) --entry;
    }
    EncodeLocked();
}

double KItemOrder::CodeToValue(int32_t code) {
    return std::clamp(static_cast<double>(code) / static_cast<double>(kMaxCode), 0.0, 1.0);
}

int32_t KItemOrder::ValueToCode(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, 0.0, 1.0) * static_cast<double>(kMaxCode) + 0.5);
}
