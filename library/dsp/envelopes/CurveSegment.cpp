#include "dsp/envelopes/CurveSegment.h"

#include "dsp/envelopes/CurvedSegments.h"

CurveSegment::CurveSegment() : ops_(&CurveSegmentConstant::kOps), words_{} { words_[0] = -kOpenEnd; }

double CurveSegment::DifferenceSlopeLeft(const CurveSegment& s, double x) {
    return (s.Value(x) - s.Value(x - 1e-10)) * 1e10;
}

double CurveSegment::DifferenceSlopeRight(const CurveSegment& s, double x) {
    return (s.Value(x + 1e-10) - s.Value(x)) * 1e10;
}
