#include "dsp/envelopes/CurvedSegments.h"

#include "core/math/CurveSegmentFitting.h"
#include "dsp/simd/curves/CurveSegmentKernels.h"
#include "platform/vector/KVec.h"

#include <cmath>

namespace {

constexpr double kLn2 = 0.6931471805599453;

using namespace SimdKernels;

// The quartic formula over a block of six words (shift, u^4 .. 1).
double QuarticValue(const double* q, double x) {
    const double u = x + q[0];
    return q[1] * u * u * u * u + q[2] * u * u * u + q[3] * u * u + q[4] * u + q[5];
}

double QuarticSlope(const double* q, double x) {
    const double u = x + q[0];
    return 4.0 * q[1] * u * u * u + 3.0 * q[2] * u * u + 2.0 * q[3] * u + q[4];
}

// The power-curve formula over a block of six words (shift, scale, base,
// height, p, 1/p).
double PowerValue(const double* q, double x) {
    const double u = (x + q[0]) * q[1];
    double f = 1.0 - std::pow(u, q[4]);
    f = f > 0.0 ? f : 0.0;  // also for NaN
    return q[2] + q[3] * (1.0 - std::pow(f, q[5]));
}

// A split ramp: the leading elements below the split to the first half, the
// rest to the second. A step that is not positive (or vanishes) keeps the
// ramp on the side of the first x, so no count is divided out of it.
template <typename T, typename Kernel>
void SplitRamp(const double* first, const double* second, double split, T* output, double firstX, double step,
               int32_t count, Kernel kernel) {
    if (count <= 0) return;
    if (!(firstX < split)) {
        kernel(second, output, firstX, step, count);
        return;
    }
    int32_t m = count;
    if (step > 0.0) {
        const double q = std::trunc((split - firstX) / step) + 1.0;
        if (q < static_cast<double>(count)) m = static_cast<int32_t>(q);
    }
    kernel(first, output, firstX, step, m);
    if (m < count) kernel(second, output + m, firstX + static_cast<double>(m) * step, step, count - m);
}

}  // namespace

// ---- constant ----

CurveSegmentConstant::CurveSegmentConstant(double end, double value) {
    ops_ = &kOps;
    words_[0] = end;
    words_[1] = value;
}

const CurveSegmentOps CurveSegmentConstant::kOps = {
    [](const CurveSegment& s, double) { return s.Parameter(1); },
    [](const CurveSegment& s, float* out, double, double, int32_t n) {
        KVec::Set(static_cast<float>(s.Parameter(1)), out, n);
    },
    [](const CurveSegment& s, double* out, double, double, int32_t n) { KVec::Set(s.Parameter(1), out, n); },
    [](const CurveSegment& s, float* out, const float*, int32_t n) {
        KVec::Set(static_cast<float>(s.Parameter(1)), out, n);
    },
    [](const CurveSegment& s, double* out, const double*, int32_t n) { KVec::Set(s.Parameter(1), out, n); },
    ZeroSlope,
    ZeroSlope,
    CurveSegmentKind::Constant,
};

// ---- linear ----

CurveSegmentLinear::CurveSegmentLinear(double end, double slope, double intercept) {
    ops_ = &kOps;
    words_[0] = end;
    words_[1] = intercept;
    words_[2] = slope;
}

CurveSegmentLinear CurveSegmentLinear::Between(double x0, double y0, double x1, double y1) {
    const double slope = (y1 - y0) / (x1 - x0);
    return CurveSegmentLinear(x1, slope, y0 - slope * x0);
}

const CurveSegmentOps CurveSegmentLinear::kOps = {
    [](const CurveSegment& s, double x) { return s.Parameter(2) * x + s.Parameter(1); },
    RenderRampWith<float, SegmentLinearRamp, Record::End>,
    RenderRampWith<double, SegmentLinearRamp, Record::End>,
    RenderAtWith<float, SegmentLinearAt, Record::End>,
    RenderAtWith<double, SegmentLinearAt, Record::End>,
    [](const CurveSegment& s, double) { return s.Parameter(2); },
    [](const CurveSegment& s, double) { return s.Parameter(2); },
    CurveSegmentKind::Linear,
};

// ---- quadratic (type 0) ----

CurveSegmentQuadratic::CurveSegmentQuadratic(double x0, double y0, double x1, double y1, double curvature) {
    ops_ = &kOps;
    const double w = x1 - x0;
    const double d = y1 - y0;
    const double a = curvature * d / (w * w);
    const double s = (1.0 - curvature) * d / w;
    words_[0] = x1;
    words_[1] = a;
    words_[2] = s - 2.0 * a * x0;
    words_[3] = y0 + a * x0 * x0 - s * x0;
}

const CurveSegmentOps CurveSegmentQuadratic::kOps = {
    [](const CurveSegment& s, double x) {
        const CurveSegment& q = s;
        return (q.Parameter(1) * x + q.Parameter(2)) * x + q.Parameter(3);
    },
    RenderRampWith<float, SegmentQuadraticRamp, Record::Parameters>,
    RenderRampWith<double, SegmentQuadraticRamp, Record::Parameters>,
    RenderAtWith<float, SegmentQuadraticAt, Record::Parameters>,
    RenderAtWith<double, SegmentQuadraticAt, Record::Parameters>,
    [](const CurveSegment& s, double x) { return 2.0 * s.Parameter(1) * x + s.Parameter(2); },
    [](const CurveSegment& s, double x) { return 2.0 * s.Parameter(1) * x + s.Parameter(2); },
    CurveSegmentKind::Quadratic,
};

// ---- quartic (type 1) ----

void CurveSegmentQuartic::Fit(double* block, double x0, double y0, double x1, double y1, double c) {
    // The shape on 0..1: c t^4 + (1 - c) t for c > 0, else its point
    // reflection c t^4 - 4c t^3 + 6c t^2 + (1 - 3c) t.
    block[1] = c;
    block[2] = c > 0.0 ? 0.0 : -4.0 * c;
    block[3] = c > 0.0 ? 0.0 : 6.0 * c;
    block[4] = c > 0.0 ? 1.0 - c : 1.0 - 3.0 * c;
    block[5] = 0.0;
    KCurvePoint start{x0, y0}, end{x1, y1};
    FitQuarticShapeSegment(block, start, end);
}

CurveSegmentQuartic::CurveSegmentQuartic(double x0, double y0, double x1, double y1, double curvature) {
    ops_ = &kOps;
    words_[0] = x1;
    Fit(words_ + 1, x0, y0, x1, y1, curvature);
}

const CurveSegmentOps CurveSegmentQuartic::kOps = {
    [](const CurveSegment& s, double x) { return QuarticValue(s.ParameterRecord(), x); },
    RenderRampWith<float, SegmentQuarticRamp, Record::Parameters>,
    RenderRampWith<double, SegmentQuarticRamp, Record::Parameters>,
    RenderAtWith<float, SegmentQuarticAt, Record::Parameters>,
    RenderAtWith<double, SegmentQuarticAt, Record::Parameters>,
    [](const CurveSegment& s, double x) { return QuarticSlope(s.ParameterRecord(), x); },
    [](const CurveSegment& s, double x) { return QuarticSlope(s.ParameterRecord(), x); },
    CurveSegmentKind::Quartic,
};

// ---- power curve (type 2) ----

void CurveSegmentPower::Fit(double* block, double x0, double y0, double x1, double y1, double p) {
    block[0] = -x0;
    block[1] = 1.0 / (x1 - x0);
    block[2] = y0;
    block[3] = y1 - y0;
    block[4] = p;
    block[5] = 1.0 / p;
}

CurveSegmentPower::CurveSegmentPower(double x0, double y0, double x1, double y1, double curvature) {
    ops_ = &kOps;
    words_[0] = x1;
    Fit(words_ + 1, x0, y0, x1, y1, std::exp(3.0 * curvature));
}

const CurveSegmentOps CurveSegmentPower::kOps = {
    [](const CurveSegment& s, double x) { return PowerValue(s.ParameterRecord(), x); },
    RenderRampWith<float, SegmentPowerRamp, Record::Parameters>,
    RenderRampWith<double, SegmentPowerRamp, Record::Parameters>,
    RenderAtWith<float, SegmentPowerAt, Record::Parameters>,
    RenderAtWith<double, SegmentPowerAt, Record::Parameters>,
    DifferenceSlopeLeft,
    DifferenceSlopeRight,
    CurveSegmentKind::Power,
};

// ---- parametric quadratic (type 3, quadratic corners) ----

namespace {

double ParametricValue(const CurveSegment& s, double x) {
    const double* r = s.ParameterRecord();
    if (GetQuadraticBezierMode(r) == 1) return (r[0] * x + r[1]) * x + r[2];
    // A radicand below 0 (the ends, rounded) counts as 0, as in the kernels.
    double radicand = r[7] * x + r[6];
    radicand = radicand > 0.0 ? radicand : 0.0;
    const double t = std::sqrt(radicand) * r[8] + r[5];
    return (r[0] * t + r[1]) * t + r[2];
}
}  // namespace

CurveSegmentParametricQuadratic::CurveSegmentParametricQuadratic(double x0, double y0, double xc, double yc, double x1,
                                                                 double y1) {
    ops_ = &kOps;
    words_[0] = x1;
    FitQuadraticBezierSegment(words_ + 1, KCurvePoint{x0, y0}, KCurvePoint{xc, yc}, KCurvePoint{x1, y1});
}

CurveSegmentParametricQuadratic CurveSegmentParametricQuadratic::ForType3(double x0, double y0, double x1, double y1,
                                                                          double curvature, double horizontal) {
    const double xc = x0 + (horizontal + 1.0) / 2.0 * (x1 - x0);
    const double yc = y0 + (curvature + 1.0) / 2.0 * (y1 - y0);
    return CurveSegmentParametricQuadratic(x0, y0, xc, yc, x1, y1);
}

int32_t CurveSegmentParametricQuadratic::Mode() const { return GetQuadraticBezierMode(ParameterRecord()); }

const CurveSegmentOps CurveSegmentParametricQuadratic::kOps = {
    ParametricValue,
    [](const CurveSegment& s, float* out, double x, double step, int32_t n) {
        const double* r = s.ParameterRecord();
        if (GetQuadraticBezierMode(r) == 1)
            SegmentQuadraticRamp(r, out, x, step, n);
        else
            SegmentParametricRamp(r, out, x, step, n);
    },
    [](const CurveSegment& s, double* out, double x, double step, int32_t n) {
        const double* r = s.ParameterRecord();
        if (GetQuadraticBezierMode(r) == 1)
            SegmentQuadraticRamp(r, out, x, step, n);
        else
            SegmentParametricRamp(r, out, x, step, n);
    },
    [](const CurveSegment& s, float* out, const float* x, int32_t n) {
        const double* r = s.ParameterRecord();
        if (GetQuadraticBezierMode(r) == 1)
            SegmentQuadraticAt(r, out, x, n);
        else
            SegmentParametricAt(r, out, x, n);
    },
    [](const CurveSegment& s, double* out, const double* x, int32_t n) {
        const double* r = s.ParameterRecord();
        if (GetQuadraticBezierMode(r) == 1)
            SegmentQuadraticAt(r, out, x, n);
        else
            SegmentParametricAt(r, out, x, n);
    },
    DifferenceSlopeLeft,
    DifferenceSlopeRight,
    CurveSegmentKind::ParametricQuadratic,
};

// ---- split curves: quartic (type 4) and power (type 5) ----

namespace {

// The exponent that puts the half's point of t = (1 + c) / 2 at the fraction
// (1 - c) / 2 of its height: ln 2 / ln(1 / fraction), both bounded by 1e-10.
double HalfExponent(double fraction) {
    const double f = fraction > 1e-10 ? fraction : 1e-10;
    const double l = std::log(1.0 / f);
    return kLn2 / (l > 1e-10 ? l : 1e-10);
}

// A split curve's record: the end x1, the first half's six words (x0 to the
// midpoint), the second half's six words (midpoint to x1), the midpoint.
template <class FitFirst, class FitSecond>
void FitHalves(double* words, double x0, double y0, double x1, double y1, FitFirst first, FitSecond second) {
    const double xm = (x0 + x1) / 2.0, ym = (y0 + y1) / 2.0;
    words[0] = x1;
    first(words + 1, x0, y0, xm, ym);
    second(words + 7, xm, ym, x1, y1);
    words[13] = xm;
}

// The operations of a split curve: the half below the midpoint r[12] reads
// the record at r, the other the record at r + 6.
template <auto kValue, CurveSegment::RampKernel<float> kRampF32, CurveSegment::RampKernel<double> kRampF64,
          CurveSegment::AtKernel<float> kAtF32, CurveSegment::AtKernel<double> kAtF64, auto kSlopeLeft,
          auto kSlopeRight, CurveSegmentKind kKind>
constexpr CurveSegmentOps SplitOps() {
    return {
        [](const CurveSegment& s, double x) {
            const double* r = s.ParameterRecord();
            return kValue(x < r[12] ? r : r + 6, x);
        },
        [](const CurveSegment& s, float* out, double x, double step, int32_t n) {
            const double* r = s.ParameterRecord();
            SplitRamp(r, r + 6, r[12], out, x, step, n, kRampF32);
        },
        [](const CurveSegment& s, double* out, double x, double step, int32_t n) {
            const double* r = s.ParameterRecord();
            SplitRamp(r, r + 6, r[12], out, x, step, n, kRampF64);
        },
        CurveSegment::RenderAtWith<float, kAtF32, CurveSegment::Record::Parameters>,
        CurveSegment::RenderAtWith<double, kAtF64, CurveSegment::Record::Parameters>,
        kSlopeLeft,
        kSlopeRight,
        kKind,
    };
}

}  // namespace

CurveSegmentSplitQuartic::CurveSegmentSplitQuartic(double x0, double y0, double x1, double y1, double curvature) {
    ops_ = &kOps;
    FitHalves(
        words_, x0, y0, x1, y1,
        [&](double* w, double a, double b, double c, double d) { CurveSegmentQuartic::Fit(w, a, b, c, d, curvature); },
        [&](double* w, double a, double b, double c, double d) {
            CurveSegmentQuartic::Fit(w, a, b, c, d, -curvature);
        });
}

const CurveSegmentOps CurveSegmentSplitQuartic::kOps =
    SplitOps<QuarticValue, SegmentQuarticRamp, SegmentQuarticRamp, SegmentSplitQuarticAt, SegmentSplitQuarticAt,
             DifferenceSlopeLeft, DifferenceSlopeRight, CurveSegmentKind::SplitQuartic>();

CurveSegmentSplitPower::CurveSegmentSplitPower(double x0, double y0, double x1, double y1, double curvature) {
    ops_ = &kOps;
    FitHalves(
        words_, x0, y0, x1, y1,
        [&](double* w, double a, double b, double c, double d) {
            CurveSegmentPower::Fit(w, a, b, c, d, HalfExponent((1.0 + curvature) / 2.0));
        },
        [&](double* w, double a, double b, double c, double d) {
            CurveSegmentPower::Fit(w, a, b, c, d, HalfExponent((1.0 - curvature) / 2.0));
        });
}

const CurveSegmentOps CurveSegmentSplitPower::kOps =
    SplitOps<PowerValue, SegmentPowerRamp, SegmentPowerRamp, SegmentSplitPowerAt, SegmentSplitPowerAt,
             DifferenceSlopeLeft, DifferenceSlopeRight, CurveSegmentKind::SplitPower>();

// ---- Hermite cubic (types 6 and 7, cubic corners) ----

namespace {

double CubicSlope(const CurveSegment& s, double x) {
    const CurveSegment& c = s;
    return 3.0 * c.Parameter(1) * x * x + 2.0 * c.Parameter(2) * x + c.Parameter(3);
}
}  // namespace

CurveSegmentCubic::CurveSegmentCubic(double x0, double y0, double s0, double x1, double y1, double s1) {
    ops_ = &kOps;
    words_[0] = x1;
    FitCubicSegment(words_ + 1, KCurvePoint{x0, y0}, s0, KCurvePoint{x1, y1}, s1);
}

const CurveSegmentOps CurveSegmentCubic::kOps = {
    [](const CurveSegment& s, double x) {
        const CurveSegment& c = s;
        return ((c.Parameter(1) * x + c.Parameter(2)) * x + c.Parameter(3)) * x + c.Parameter(4);
    },
    RenderRampWith<float, SegmentCubicRamp, Record::Parameters>,
    RenderRampWith<double, SegmentCubicRamp, Record::Parameters>,
    RenderAtWith<float, SegmentCubicAt, Record::Parameters>,
    RenderAtWith<double, SegmentCubicAt, Record::Parameters>,
    CubicSlope,
    CubicSlope,
    CurveSegmentKind::Cubic,
};
