#pragma once
// Curve segments: the pieces an envelope is evaluated as. A segment is a
// plain record of fifteen 8-byte words: its class's operation table, the end
// x (a segment serves x from the previous segment's end up to, not
// including, its own end) and up to 13 parameters p1 .. p13. Records own
// nothing and are copied, shifted and grown as raw bytes; the classes below
// only construct records and supply the operation tables.
//
// Block rendering runs through the curve-segment kernels of the kernel table;
// each class hands its kernels either the end-x word or p1 as the record.
#include <cstdint>
#include <type_traits>

struct KEnvelopePoint;
class CurveSegment;

// Which class built a record (for builders and tests).
enum class CurveSegmentKind : int32_t {
    Constant,
    Linear,
    Quadratic,
    Quartic,
    Power,
    ParametricQuadratic,
    SplitQuartic,
    SplitPower,
    Cubic,
    Staircase,
    Pulse,
    Sawtooth,
    Triangle,
    Sine,
};

// The operation table of a segment class, in slot order.
struct CurveSegmentOps {
    double (*value)(const CurveSegment& segment, double x);
    void (*renderRampF32)(const CurveSegment& segment, float* output, double firstX, double step, int32_t count);
    void (*renderRampF64)(const CurveSegment& segment, double* output, double firstX, double step, int32_t count);
    void (*renderAtF32)(const CurveSegment& segment, float* output, const float* x, int32_t count);
    void (*renderAtF64)(const CurveSegment& segment, double* output, const double* x, int32_t count);
    double (*slopeLeft)(const CurveSegment& segment, double x);
    double (*slopeRight)(const CurveSegment& segment, double x);
    CurveSegmentKind kind;
};

class CurveSegment {
public:
    // The end of the last segment of a list; a search for the first segment
    // whose end exceeds x always stops there.
    static constexpr double kOpenEnd = 1.7e308;

    // A constant 0 ending at -kOpenEnd: the place of a segment still to be built.
    CurveSegment();

    double Value(double x) const { return ops_->value(*this, x); }
    // output[i] = value at firstX + i*step, for i below count.
    void RenderRampF32(float* output, double firstX, double step, int32_t count) const {
        ops_->renderRampF32(*this, output, firstX, step, count);
    }
    void RenderRampF64(double* output, double firstX, double step, int32_t count) const {
        ops_->renderRampF64(*this, output, firstX, step, count);
    }
    // output[i] = value at x[i]; output may be x.
    void RenderAtF32(float* output, const float* x, int32_t count) const { ops_->renderAtF32(*this, output, x, count); }
    void RenderAtF64(double* output, const double* x, int32_t count) const {
        ops_->renderAtF64(*this, output, x, count);
    }
    // The slope just below and just above x.
    double SlopeLeft(double x) const { return ops_->slopeLeft(*this, x); }
    double SlopeRight(double x) const { return ops_->slopeRight(*this, x); }

    CurveSegmentKind Kind() const { return ops_->kind; }
    double End() const { return words_[0]; }
    void SetEnd(double end) { words_[0] = end; }
    // p1 .. p13 (index 1 to 13).
    double Parameter(int32_t index) const { return words_[index]; }
    // Whether this is the place of a segment still to be built.
    bool IsPlaceholder() const { return words_[0] == -kOpenEnd; }

    // The kernels' records: the end-x word or p1.
    const double* EndRecord() const { return words_; }
    const double* ParameterRecord() const { return words_ + 1; }

protected:
    // Slopes by differences over 1e-10, for the classes without a formula.
    static double DifferenceSlopeLeft(const CurveSegment& s, double x);
    static double DifferenceSlopeRight(const CurveSegment& s, double x);
    static double ZeroSlope(const CurveSegment&, double) { return 0.0; }

    const CurveSegmentOps* ops_;
    double words_[14];  // end x, then p1 .. p13
};

static_assert(sizeof(CurveSegment) == 120, "fifteen words");
static_assert(std::is_trivially_copyable_v<CurveSegment>, "segments move as raw bytes");

// Flat pieces: p1 value. Rendered by a fill.
class CurveSegmentConstant : public CurveSegment {
public:
    CurveSegmentConstant(double end, double value);
    static const CurveSegmentOps kOps;
};

// p1 intercept, p2 slope.
class CurveSegmentLinear : public CurveSegment {
public:
    CurveSegmentLinear(double end, double slope, double intercept);
    // The chord from (x0, y0) to (x1, y1), ending at x1.
    static CurveSegmentLinear Between(double x0, double y0, double x1, double y1);
    static const CurveSegmentOps kOps;
};

// Type 0: p1 a, p2 b, p3 c of (a x + b) x + c.
class CurveSegmentQuadratic : public CurveSegment {
public:
    CurveSegmentQuadratic(double x0, double y0, double x1, double y1, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 1: p1 shift, p2 .. p6 the coefficients of u^4 .. 1, u = x + shift.
class CurveSegmentQuartic : public CurveSegment {
public:
    CurveSegmentQuartic(double x0, double y0, double x1, double y1, double curvature);
    // Writes the six words of the type 1 curve at block.
    static void Fit(double* block, double x0, double y0, double x1, double y1, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 2: p1 shift, p2 scale, p3 base, p4 height, p5 p, p6 1/p;
// u = (x + shift) scale, value base + height (1 - max(0, 1 - u^p)^(1/p)).
class CurveSegmentPower : public CurveSegment {
public:
    CurveSegmentPower(double x0, double y0, double x1, double y1, double curvature);
    // Writes the six words of a power curve with exponent p at block.
    static void Fit(double* block, double x0, double y0, double x1, double y1, double p);
    static const CurveSegmentOps kOps;
};

// Type 3 and quadratic corners: a quadratic Bezier (p1 A, p2 B, p3 C, p4 the
// mode, p6 t0, p7 d, p8 e, p9 k); mode 1 is an ordinary quadratic in x.
class CurveSegmentParametricQuadratic : public CurveSegment {
public:
    // Through (x0, y0) over the control point (xc, yc) to (x1, y1), ending at x1.
    CurveSegmentParametricQuadratic(double x0, double y0, double xc, double yc, double x1, double y1);
    // Type 3: the control point from the curvatures.
    static CurveSegmentParametricQuadratic ForType3(double x0, double y0, double x1, double y1, double curvature,
                                                    double horizontalCurvature);
    int32_t Mode() const;
    static const CurveSegmentOps kOps;
};

// Type 4: two quartic halves joined at the chord's middle (p13), the second
// with the opposite curvature.
class CurveSegmentSplitQuartic : public CurveSegment {
public:
    CurveSegmentSplitQuartic(double x0, double y0, double x1, double y1, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 5: two power-curve halves joined at the chord's middle (p13).
class CurveSegmentSplitPower : public CurveSegment {
public:
    CurveSegmentSplitPower(double x0, double y0, double x1, double y1, double curvature);
    static const CurveSegmentOps kOps;
};

// Types 6 and 7 and cubic corners: the Hermite cubic, p1 .. p4 the
// coefficients of x^3 .. 1 in absolute x.
class CurveSegmentCubic : public CurveSegment {
public:
    CurveSegmentCubic(double x0, double y0, double s0, double x1, double y1, double s1);
    static const CurveSegmentOps kOps;
};

// Type 8: p1 start x, p2 start value, p3 step width, p4 steps per x unit,
// p5 step height.
class CurveSegmentStaircase : public CurveSegment {
public:
    CurveSegmentStaircase(double x0, double y0, double x1, double y1, double count);
    static const CurveSegmentOps kOps;
};

// Type 9: p1 start x, p2 first level, p3 second level, p4 half period, p5 its
// reciprocal.
class CurveSegmentPulse : public CurveSegment {
public:
    CurveSegmentPulse(double x0, double y0, double x1, double y1, double count, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 10: p1 start x, p2 base, p3 height, p4 teeth per x unit.
class CurveSegmentSawtooth : public CurveSegment {
public:
    CurveSegmentSawtooth(double x0, double y0, double x1, double y1, double count, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 11: p1 start x, p2 base, p3 height, p5 periods per x unit.
class CurveSegmentTriangle : public CurveSegment {
public:
    CurveSegmentTriangle(double x0, double y0, double x1, double y1, double count, double curvature);
    static const CurveSegmentOps kOps;
};

// Type 12: p1 start x, p2 middle, p3 amplitude, p5 angular rate; starts at
// its minimum.
class CurveSegmentSine : public CurveSegment {
public:
    CurveSegmentSine(double x0, double y0, double x1, double y1, double count, double curvature);
    static const CurveSegmentOps kOps;
};

// The curved segment of types 0 to 5 from p0 to p1, shaped by p0.
CurveSegment MakeCurvedSegment(const KEnvelopePoint& p0, const KEnvelopePoint& p1);
// The count segment of types 8 to 12 from p0 to p1, shaped by p0 (a
// staircase of one step or less is a constant at p0's y).
CurveSegment MakeCountSegment(const KEnvelopePoint& p0, const KEnvelopePoint& p1);
