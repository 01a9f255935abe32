#pragma once
// KParameterDoubleOf<V>: a continuous parameter over the value class V (a
// KValueDouble or a member of its family), held by value; its display text,
// typed text and curve are V's. The constructor arguments are V's.
#include <utility>

#include "plugin/parameters/kinds/KParameterDouble.h"

template <class V>
class KParameterDoubleOf : public KParameterDouble {
public:
    template <class... Args>
    explicit KParameterDoubleOf(Args&&... args) : value_(std::forward<Args>(args)...) {}

    KValueDouble& DoubleValue() override { return value_; }
    const KValueDouble& DoubleValue() const override { return value_; }
    V& Value() { return value_; }
    const V& Value() const { return value_; }

private:
    V value_;
};
