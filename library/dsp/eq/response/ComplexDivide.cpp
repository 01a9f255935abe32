#include "dsp/eq/response/ComplexDivide.h"

#include <cmath>

#include "core/errors/KException.h"

namespace {
[[noreturn]] void DivisionByZero() { throw KException(KString("Complex division by zero."), KException::General); }
// "Is zero" also holds for an unordered comparison, so NaN parts end in the error.
bool ZeroOrNaN(double v) { return !(v < 0.0 || v > 0.0); }
}  // namespace

KComplex& ComplexDivide(KComplex& n, const KComplex& d) {
    const double a = n.re;
    const double b = n.im;
    const double c = d.re;
    const double e0 = d.im;
    if (std::fabs(e0) < std::fabs(c)) {
        if (ZeroOrNaN(c)) DivisionByZero();
        const double r = e0 / c;
        const double e = c + e0 * r;
        if (ZeroOrNaN(e)) DivisionByZero();
        n.re = (a + b * r) / e;
        n.im = (b - a * r) / e;
    } else {
        if (ZeroOrNaN(e0)) DivisionByZero();
        const double r = c / e0;
        const double e = c * r + e0;
        if (ZeroOrNaN(e)) DivisionByZero();
        n.re = (a * r + b) / e;
        n.im = (b * r - a) / e;
    }
    return n;
}
