#include "dsp/envelopes/CountSegments.h"

#include "dsp/simd/curves/CurveSegmentKernels.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kHalfTurn = std::numbers::pi;
constexpr double kFullTurn = 2.0 * std::numbers::pi;

using namespace SimdKernels;

}  // namespace

namespace {

// Sawtooth and triangle run from y0 towards y1, or from y1 back for a
// negative curvature.
void RisingOrFalling(double y0, double y1, double curvature, double& base, double& height) {
    if (curvature < -1e-10) {
        base = y1;
        height = -(y1 - y0);
    } else {
        base = y0;
        height = y1 - y0;
    }
}
}  // namespace

CurveSegmentStaircase::CurveSegmentStaircase(double x0, double y0, double x1, double y1, double count) {
    ops_ = &kOps;
    const double w = x1 - x0, d = y1 - y0;
    words_[0] = x1;
    words_[1] = x0;
    words_[2] = y0;
    words_[3] = w / count;
    words_[4] = count / w;
    words_[5] = d / count;
}

const CurveSegmentOps CurveSegmentStaircase::kOps = {
    [](const CurveSegment& s, double x) {
        const CurveSegment& a = s;
        return a.Parameter(2) + std::trunc((x - a.Parameter(1)) * a.Parameter(4)) * a.Parameter(5);
    },
    RenderRampWith<float, SegmentStaircaseRamp, Record::End>,
    RenderRampWith<double, SegmentStaircaseRamp, Record::End>,
    RenderAtWith<float, SegmentStaircaseAt, Record::End>,
    RenderAtWith<double, SegmentStaircaseAt, Record::End>,
    ZeroSlope,
    ZeroSlope,
    CurveSegmentKind::Staircase,
};

CurveSegmentPulse::CurveSegmentPulse(double x0, double y0, double x1, double y1, double count, double curvature) {
    ops_ = &kOps;
    const double half = (x1 - x0) / (2.0 * count);
    words_[0] = x1;
    words_[1] = x0;
    words_[2] = curvature > 1e-10 ? y1 : y0;
    words_[3] = curvature > 1e-10 ? y0 : y1;
    words_[4] = half;
    words_[5] = 1.0 / half;
}

const CurveSegmentOps CurveSegmentPulse::kOps = {
    [](const CurveSegment& s, double x) {
        const CurveSegment& a = s;
        const double index = std::trunc((x - a.Parameter(1)) * a.Parameter(5));
        return std::fmod(index, 2.0) != 0.0 ? a.Parameter(3) : a.Parameter(2);
    },
    RenderRampWith<float, SegmentPulseRamp, Record::End>,
    RenderRampWith<double, SegmentPulseRamp, Record::End>,
    RenderAtWith<float, SegmentPulseAt, Record::End>,
    RenderAtWith<double, SegmentPulseAt, Record::End>,
    ZeroSlope,
    ZeroSlope,
    CurveSegmentKind::Pulse,
};

CurveSegmentSawtooth::CurveSegmentSawtooth(double x0, double y0, double x1, double y1, double count, double curvature) {
    ops_ = &kOps;
    words_[0] = x1;
    words_[1] = x0;
    RisingOrFalling(y0, y1, curvature, words_[2], words_[3]);
    words_[4] = count / (x1 - x0);
}

const CurveSegmentOps CurveSegmentSawtooth::kOps = {
    [](const CurveSegment& s, double x) {
        const CurveSegment& a = s;
        const double u = (x - a.Parameter(1)) * a.Parameter(4);
        return a.Parameter(2) + (u - std::floor(u)) * a.Parameter(3);
    },
    RenderRampWith<float, SegmentSawtoothRamp, Record::End>,
    RenderRampWith<double, SegmentSawtoothRamp, Record::End>,
    RenderAtWith<float, SegmentSawtoothAt, Record::End>,
    RenderAtWith<double, SegmentSawtoothAt, Record::End>,
    DifferenceSlopeLeft,
    DifferenceSlopeRight,
    CurveSegmentKind::Sawtooth,
};

CurveSegmentTriangle::CurveSegmentTriangle(double x0, double y0, double x1, double y1, double count, double curvature) {
    ops_ = &kOps;
    words_[0] = x1;
    words_[1] = x0;
    RisingOrFalling(y0, y1, curvature, words_[2], words_[3]);
    words_[5] = (count - 0.5) / (x1 - x0);
}

const CurveSegmentOps CurveSegmentTriangle::kOps = {
    [](const CurveSegment& s, double x) {
        const CurveSegment& a = s;
        const double u = (x - a.Parameter(1)) * a.Parameter(5);
        const double f = u - std::floor(u);
        return a.Parameter(2) + (1.0 - std::fabs(2.0 * f - 1.0)) * a.Parameter(3);
    },
    RenderRampWith<float, SegmentTriangleRamp, Record::End>,
    RenderRampWith<double, SegmentTriangleRamp, Record::End>,
    RenderAtWith<float, SegmentTriangleAt, Record::End>,
    RenderAtWith<double, SegmentTriangleAt, Record::End>,
    DifferenceSlopeLeft,
    DifferenceSlopeRight,
    CurveSegmentKind::Triangle,
};

CurveSegmentSine::CurveSegmentSine(double x0, double y0, double x1, double y1, double count, double curvature) {
    ops_ = &kOps;
    const bool falling = curvature < -1e-10;
    const double ys = falling ? y1 : y0;
    const double ye = falling ? y0 : y1;
    words_[0] = x1;
    words_[1] = x0;
    words_[2] = (ys + ye) / 2.0;
    words_[3] = (ye - ys) / 2.0;
    words_[5] = (kFullTurn * count - kHalfTurn) / (x1 - x0);
}

const CurveSegmentOps CurveSegmentSine::kOps = {
    [](const CurveSegment& s, double x) {
        const CurveSegment& a = s;
        return a.Parameter(2) + a.Parameter(3) * std::sin((x - a.Parameter(1)) * a.Parameter(5) - kHalfTurn / 2.0);
    },
    RenderRampWith<float, SegmentSineRamp, Record::End>,
    RenderRampWith<double, SegmentSineRamp, Record::End>,
    RenderAtWith<float, SegmentSineAt, Record::End>,
    RenderAtWith<double, SegmentSineAt, Record::End>,
    DifferenceSlopeLeft,
    DifferenceSlopeRight,
    CurveSegmentKind::Sine,
};
