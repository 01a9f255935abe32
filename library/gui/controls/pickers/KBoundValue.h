#pragma once
// KBoundValue: a value a control either keeps itself or writes through to a
// holder its owner keeps (which must outlive the control), with a changed
// byte. A copy of a binding to the own holder is a binding to the copy's own
// holder with the same value; a copy of a binding to an outside holder refers
// to the same holder.
#include <cstdint>

template <typename T>
class KBoundValue {
public:
    KBoundValue() = default;
    // An own holder that carries a value.
    explicit KBoundValue(const T& value) : own_(value), hasValue_(true) {}
    // A binding to the owner's holder (null: an own holder without a value).
    static KBoundValue To(T* outside) {
        KBoundValue binding;
        if (outside != nullptr) binding.holder_ = outside;
        return binding;
    }

    KBoundValue(const KBoundValue& source)
        : own_(source.own_),
          holder_(source.IsOwn() ? &own_ : source.holder_),
          hasValue_(source.hasValue_),
          changed_(source.changed_) {}
    KBoundValue& operator=(const KBoundValue& source) {
        if (this == &source) return *this;
        own_ = source.own_;
        holder_ = source.IsOwn() ? &own_ : source.holder_;
        hasValue_ = source.hasValue_;
        changed_ = source.changed_;
        return *this;
    }

    bool IsOwn() const { return holder_ == &own_; }
    // Whether the value is the owner's or was given to an own holder.
    bool HasValue() const { return hasValue_ || !IsOwn(); }
    const T& Get() const { return *holder_; }
    void Set(const T& value) {
        *holder_ = value;
        hasValue_ = true;
    }
    bool IsChanged() const { return changed_ != 0; }
    void MarkChanged() { changed_ = 1; }
    void ClearChanged() { changed_ = 0; }

    // Takes over another binding: its outside holder from now on; or, for
    // an own holder with a value, that value written into the holder in use;
    // otherwise back to the own holder. Marks the value changed.
    void Take(const KBoundValue& binding) {
        if (!binding.IsOwn()) {
            holder_ = binding.holder_;
        } else if (binding.hasValue_) {
            *holder_ = binding.own_;
            hasValue_ = true;
        } else {
            holder_ = &own_;
        }
        changed_ = 1;
    }

private:
    T own_{};
    T* holder_ = &own_;
    bool hasValue_ = false;
    uint8_t changed_ = 0;
};
