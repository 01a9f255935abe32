#pragma once
// Curve segments: the pieces an envelope is evaluated as. A segment is a
// plain record of fifteen 8-byte words: its class's operation table, the end
// x (a segment serves x from the previous segment's end up to, not
// including, its own end) and up to 13 parameters p1 .. p13. Records own
// nothing and are copied, shifted and grown as raw bytes; the classes below
// only construct records and supply the operation tables: the curved
// classes are in CurvedSegments.h, the periodic (count) classes in
// CountSegments.h, the builders from envelope points in CurveSegmentBuilders.h.
//
// Block rendering runs through the curve-segment kernels of the kernel table;
// each class hands its kernels either the end-x word or p1 as the record.
#include <cstdint>
#include <type_traits>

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

    // The render slots of the classes whose kernels take one of the two
    // records as they are: Kernel called on the end-x record (Record::End)
    // or on p1's (Record::Parameters).
    // The kernel is named by its kind (SegmentCubicRamp, ...): the output
    // type picks its float or double overload.
    enum class Record { End, Parameters };
    template <class Out>
    using RampKernel = void (*)(const double* record, Out* output, double start, double step, int32_t count);
    template <class Out>
    using AtKernel = void (*)(const double* record, Out* output, const Out* input, int32_t count);
    template <class Out, RampKernel<Out> Kernel, Record R>
    static void RenderRampWith(const CurveSegment& s, Out* out, double x, double step, int32_t n) {
        Kernel(R == Record::End ? s.EndRecord() : s.ParameterRecord(), out, x, step, n);
    }
    template <class Out, AtKernel<Out> Kernel, Record R>
    static void RenderAtWith(const CurveSegment& s, Out* out, const Out* x, int32_t n) {
        Kernel(R == Record::End ? s.EndRecord() : s.ParameterRecord(), out, x, n);
    }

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
