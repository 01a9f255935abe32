#include "modulation/expressions/KExpressionFunction.h"

#include <algorithm>
#include <cmath>

#include "core/math/KDecibels.h"
#include "core/math/KRandom48.h"

namespace {

constexpr double kExpressionTiny = 1e-10;

bool IsTrue(double a) { return std::fabs(a) >= kExpressionTiny; }
double Clamp01(double a) { return std::max(0.0, std::min(1.0, a)); }

double Negate(double a) { return -a; }
double Not(double a) { return std::fabs(a) < kExpressionTiny ? 1.0 : 0.0; }
double Add(double a, double b) { return a + b; }
double Subtract(double a, double b) { return a - b; }
double Multiply(double a, double b) { return a * b; }
double Divide(double a, double b) {
    double d = b;
    if (std::fabs(b) < kExpressionTiny) d = b < 0.0 ? -kExpressionTiny : kExpressionTiny;
    return a / d;
}
double Power(double a, double b) { return std::pow(a, b); }
double Remainder(double a, double b) { return std::fmod(a, std::max(b, kExpressionTiny)); }
double Max(double a, double b) { return std::max(a, b); }
double Min(double a, double b) { return std::min(a, b); }
double LimitToRange(double a, double b, double c) { return std::max(std::min(a, c), b); }
double To01(double a, double b, double c) { return Clamp01((a - b) / (c - b)); }
double From01(double a, double b, double c) { return std::max(std::min(b + (c - b) * a, c), b); }
double ToM11(double a, double b, double c) { return 2.0 * Clamp01((a - b) / (c - b)) - 1.0; }
double FromM11(double a, double b, double c) { return std::max(std::min(b + (c - b) * (a / 2.0 + 0.5), c), b); }
double Sqrt(double a) { return std::sqrt(std::max(a, 0.0)); }
double Square(double a) { return a * a; }
double Abs(double a) { return std::fabs(a); }
double Exp(double a) { return std::exp(a); }
double Sin(double a) { return std::sin(a); }
double Cos(double a) { return std::cos(a); }
double Tan(double a) { return std::tan(a); }
double Sinh(double a) { return std::sinh(a); }
double Cosh(double a) { return std::cosh(a); }
double Tanh(double a) { return std::tanh(a); }
double Inverse(double a) { return 1.0 / a; }
double Asin(double a) { return std::asin(a); }
double Acos(double a) { return std::acos(a); }
double Atan(double a) { return std::atan(a); }
double Ln(double a) { return std::log(std::max(a, kExpressionTiny)); }
double Log10(double a) { return std::log10(std::max(a, kExpressionTiny)); }
double Log(double a, double b) {
    return std::log(std::max(a, kExpressionTiny)) / std::log(std::max(b, kExpressionTiny));
}
double Sign(double a) {
    if (a == 0.0) return 0.0;
    return a < 0.0 ? -1.0 : 1.0;
}
double Floor(double a) { return std::floor(a); }
double Ceil(double a) { return std::ceil(a); }
// The language defines round as floor(a + 0.5); stored expressions rely on it.
double Round(double a) { return std::floor(a + 0.5); }
double Random(double a) { return a * ExpressionRandomUnit(); }
double FrequencyTo01(double a) {
    return Clamp01(std::log(std::max(a, kExpressionTiny)) * 0.14476482730108395 - 0.4336766652213271);
}
double FrequencyFrom01(double a) {
    return std::exp(
        std::max(2.995732273553991, std::min(9.903487552536127, a * 6.907755278982137 + 2.995732273553991)));
}
double ToDb(double a) { return GainToDecibels(std::max(a, kExpressionTiny)); }
double FromDb(double a) { return DecibelsToGain(a); }
double Equal(double a, double b) { return std::fabs(a - b) < kExpressionTiny ? 1.0 : 0.0; }
double NotEqual(double a, double b) { return std::fabs(a - b) >= kExpressionTiny ? 1.0 : 0.0; }
double Less(double a, double b) { return a < b - kExpressionTiny ? 1.0 : 0.0; }
double LessEqual(double a, double b) { return a <= b + kExpressionTiny ? 1.0 : 0.0; }
double Greater(double a, double b) { return b < a - kExpressionTiny ? 1.0 : 0.0; }
double GreaterEqual(double a, double b) { return b <= a + kExpressionTiny ? 1.0 : 0.0; }
double And(double a, double b) { return IsTrue(a) && IsTrue(b) ? 1.0 : 0.0; }
double Or(double a, double b) { return IsTrue(a) || IsTrue(b) ? 1.0 : 0.0; }
double Xor(double a, double b) { return IsTrue(a) != IsTrue(b) ? 1.0 : 0.0; }
double Conditional(double a, double b, double c) { return IsTrue(a) ? b : c; }

constexpr KExpressionFunction One(int32_t priority, bool named, const char* name, double (*f)(double)) {
    return {1, priority, named, name, f, nullptr, nullptr};
}
constexpr KExpressionFunction Two(int32_t priority, bool named, const char* name, double (*f)(double, double)) {
    return {2, priority, named, name, nullptr, f, nullptr};
}
constexpr KExpressionFunction Three(int32_t priority, bool named, const char* name,
                                    double (*f)(double, double, double)) {
    return {3, priority, named, name, nullptr, nullptr, f};
}

// clang-format off
constexpr KExpressionFunction kFunctions[kExpressionFunctionCount] = {
    One(0, false, "-", Negate),
    One(0, false, "!", Not),
    Two(40, false, "+", Add),
    Two(40, false, "-", Subtract),
    Two(30, false, "*", Multiply),
    Two(30, false, "/", Divide),
    Two(20, false, "^", Power),
    Two(20, false, "%", Remainder),
    Two(10, true, "max", Max),
    Two(10, true, "min", Min),
    Three(10, true, "limit", LimitToRange),
    Three(10, true, "to01", To01),
    Three(10, true, "from01", From01),
    Three(10, true, "tom11", ToM11),
    Three(10, true, "fromm11", FromM11),
    One(10, true, "sqrt", Sqrt),
    One(10, true, "sqr", Square),
    One(10, true, "abs", Abs),
    One(10, true, "exp", Exp),
    One(10, true, "sin", Sin),
    One(10, true, "cos", Cos),
    One(10, true, "tan", Tan),
    One(10, true, "sinh", Sinh),
    One(10, true, "cosh", Cosh),
    One(10, true, "tanh", Tanh),
    One(10, true, "inv", Inverse),
    One(10, true, "asin", Asin),
    One(10, true, "acos", Acos),
    One(10, true, "atan", Atan),
    One(10, true, "ln", Ln),
    One(10, true, "log10", Log10),
    Two(10, true, "log", Log),
    One(10, true, "sgn", Sign),
    One(10, true, "floor", Floor),
    One(10, true, "ceil", Ceil),
    One(10, true, "round", Round),
    One(10, true, "rand", Random),
    One(10, true, "f01", FrequencyTo01),
    One(10, true, "ffrom01", FrequencyFrom01),
    One(10, true, "todb", ToDb),
    One(10, true, "fromdb", FromDb),
    Two(50, false, "==", Equal),
    Two(50, false, "!=", NotEqual),
    Two(50, false, "<", Less),
    Two(50, false, "<=", LessEqual),
    Two(50, false, ">", Greater),
    Two(50, false, ">=", GreaterEqual),
    Two(60, false, "&&", And),
    Two(60, false, "||", Or),
    Two(60, false, "^^", Xor),
    {0, 100, false, "?", nullptr, nullptr, nullptr},
    Three(100, false, ":", Conditional),
};

struct NamedConstant {
    const char* name;
    double value;
};
constexpr NamedConstant kConstants[] = {
    {"pi", 3.141592653589793},
    {"e", 2.718281828459045},
    {"ln2", 0.6931471805599453},
    {"sqrt2", 1.4142135623730951},
};
// clang-format on

}  // namespace

bool ExpressionNameIs(const KStringBase& text, const char* name) {
    int32_t i = 0;
    for (; name[i] != 0; ++i) {
        if (i >= text.Length()) return false;
        char16_t c = text.At(i);
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (c != static_cast<unsigned char>(name[i])) return false;
    }
    return i == text.Length();
}

const KExpressionFunction& GetExpressionFunction(int32_t row) { return kFunctions[row]; }

bool FindExpressionConstant(const KStringBase& name, double& value) {
    for (const NamedConstant& c : kConstants)
        if (ExpressionNameIs(name, c.name)) {
            value = c.value;
            return true;
        }
    return false;
}

double ExpressionRandomUnit() {
    const uint32_t r = KRandom48::Next();
    return r == 0xFFFFFFFFu ? 0.0 : static_cast<double>(r) / 4294967295.0;
}
