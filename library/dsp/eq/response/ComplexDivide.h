#pragma once
// Complex division by Smith's method, which keeps the intermediate terms in
// range where the textbook formula overflows or underflows. A zero
// denominator, or one with a part that is not a number, throws KException
// "Complex division by zero." (General).
struct KComplex {
    double re = 0.0;
    double im = 0.0;
};

// numerator / denominator, written back into numerator; returns it.
KComplex& ComplexDivide(KComplex& numerator, const KComplex& denominator);
