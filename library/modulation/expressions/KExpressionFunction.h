#pragma once
// The operators and functions of the link expression language: one row per
// operator symbol or named function, in the order the parser searches them,
// with its arity, its priority (a smaller number binds tighter) and its
// function. Row 50 ("?") only separates the conditional and builds no node.
// Also the four named constants ("pi", "e", "ln2", "sqrt2").
//
// The functions allocate nothing and take no lock; "rand" steps the shared
// random state. Where the table guards an argument (1e-10 limits of "/", "%",
// "ln", "log10", "log", "todb") it is guarded; "inv", "tan", "asin", "acos",
// "^" and "log" to base 1 give whatever the floating-point operation gives.
#include <cstdint>

#include "core/text/strings/KString.h"

struct KExpressionFunction {
    int32_t arity;
    int32_t priority;
    bool named;  // a named function (called with parentheses), not a symbol
    const char* name;
    double (*one)(double);
    double (*two)(double, double);
    double (*three)(double, double, double);
};

constexpr int32_t kExpressionFunctionCount = 52;
// Rows with a meaning of their own to the parser.
constexpr int32_t kExpressionUnaryMinus = 0;
constexpr int32_t kExpressionNot = 1;
constexpr int32_t kExpressionQuestion = 50;

// Row 0 .. kExpressionFunctionCount - 1.
const KExpressionFunction& GetExpressionFunction(int32_t row);

// The named constant called name (letter case ignored); false when none is.
bool FindExpressionConstant(const KStringBase& name, double& value);

// Whether token equals the ASCII name, letter case ignored.
bool ExpressionNameIs(const KStringBase& token, const char* name);

// A uniform number 0..1 from the shared random state (one step per call).
double ExpressionRandomUnit();
