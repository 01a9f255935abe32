#pragma once
// KNumericValueOf<T>: what the number value classes (KValueDouble,
// KValueFloat, KValueInt) share: the value, in its own member or in an
// outside variable the owner binds (BindValue; the owner keeps that variable
// alive as long as the value), the range, the default, the fine increment
// (Inc), the largest step (MaxInc) and the "{0}" display format. Each class
// keeps its own range checks, curve, texts and stepping.
//
// The variable may be one the audio thread writes while an editor reads it
// (a meter's value): it is read and written through std::atomic_ref in
// relaxed order (the value is the whole message), so every write is one
// store.
#include <atomic>
#include <cstddef>

#include "plugin/values/base/KRangedValue.h"

class KXmlNode;

template <typename T>
class KNumericValueOf : public KNumericValue {
public:
    T Get() const { return std::atomic_ref<T>(*value_).load(std::memory_order_relaxed); }
    // Stores v (no validation), with the changed mark.
    void Set(T v) {
        Put(v);
        MarkChanged();
    }
    // Points the value at an outside variable (or back at its own member
    // with nullptr); the value then is whatever the variable holds.
    void BindValue(T* variable) { value_ = variable != nullptr ? variable : &own_; }
    const T* ValuePointer() const { return value_; }
    T* ValuePointer() { return value_; }

    T GetMin() const { return min_; }
    T GetMax() const { return max_; }
    T GetDefault() const { return default_; }
    void SetDefault(T value) { default_ = value; }
    T GetInc() const { return inc_; }
    T GetMaxInc() const { return maxInc_; }
    const KString4& GetFormat() const { return format_; }
    void SetFormat(const KString& format) { format_ = format; }

protected:
    // The initial value is the default; the class checks the range.
    KNumericValueOf(T initial, T min, T max, const KString& format = KString())
        : own_(initial), min_(min), max_(max), default_(initial), format_(format) {}
    // A literal format is borrowed straight into the member: no text is
    // made and copied for each of the thousands of values an instance holds.
    template <std::size_t M>
    KNumericValueOf(T initial, T min, T max, const char (&format)[M])
        : own_(initial), min_(min), max_(max), default_(initial), format_(format) {}

    // Stores v without the changed mark.
    void Put(T v) { std::atomic_ref<T>(*value_).store(v, std::memory_order_relaxed); }

    // What every number value reads from a description (KNumericValueXml.h):
    // the "id", then, each only when present, "min" and "max" (refused
    // together by check with InvalidData before either is kept), "default"
    // (the value too), "value" (the default too when "default" is absent),
    // "inc", "maxinc" (absent: the larger of MaxInc and Inc) and "format";
    // a floating default that is not finite becomes the minimum. Last runs
    // RangeChanged, which sets both increments from the range again, so the
    // two increments read have no lasting effect; with incrementsLast the
    // range sets them first and the description's "inc" (at least 1) and
    // "maxinc" stand (the integer values of other widths). read(node) gives
    // the current attribute at T's width.
    template <typename Read, typename Check>
    void LoadNumberXML(KXmlNode& node, Read read, Check check, bool incrementsLast = false);

    T own_;
    T* value_ = &own_;
    T min_;
    T max_;
    T inc_ = T(1);
    T maxInc_ = T(10);
    T default_;
    // Formats are literals, kept borrowed: a text of the small capacity
    // instead of 128 bytes in every value.
    KString4 format_;
};
