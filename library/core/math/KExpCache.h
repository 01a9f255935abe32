#pragma once
// KExpCache: std::exp of the last argument, kept. For factors read every
// block that rarely change (gains in decibels at rest): while the argument
// stays, no exponential is computed again. The result is always exactly
// std::exp(x); a NaN argument is never taken as kept and is computed anew.
// One owner at a time (no locking): the audio thread's own state.
#include <cmath>
#include <limits>

class KExpCache {
public:
    double operator()(double x) {
        if (!(x == argument_)) {
            argument_ = x;
            value_ = std::exp(x);
        }
        return value_;
    }

private:
    double argument_ = std::numeric_limits<double>::quiet_NaN();
    double value_ = std::numeric_limits<double>::quiet_NaN();
};
