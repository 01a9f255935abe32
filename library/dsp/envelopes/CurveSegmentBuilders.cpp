#include "dsp/envelopes/CurveSegmentBuilders.h"

#include "dsp/envelopes/CountSegments.h"
#include "dsp/envelopes/CurvedSegments.h"
#include "dsp/envelopes/KEnvelopePoint.h"

CurveSegment MakeCurvedSegment(const KEnvelopePoint& p0, const KEnvelopePoint& p1) {
    const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y, c = p0.curvature;
    switch (p0.type) {
    case kPointTypeMode1: return CurveSegmentQuadratic(x0, y0, x1, y1, c);
    case kPointTypeMode2: return CurveSegmentQuartic(x0, y0, x1, y1, c);
    case kPointTypeMode3: return CurveSegmentPower(x0, y0, x1, y1, c);
    case kPointTypeFree1: return CurveSegmentParametricQuadratic::ForType3(x0, y0, x1, y1, c, p0.horizontalCurvature);
    case kPointTypeDouble1: return CurveSegmentSplitQuartic(x0, y0, x1, y1, c);
    case kPointTypeDouble2: return CurveSegmentSplitPower(x0, y0, x1, y1, c);
    default: return CurveSegmentLinear::Between(x0, y0, x1, y1);
    }
}

CurveSegment MakeCountSegment(const KEnvelopePoint& p0, const KEnvelopePoint& p1) {
    const double x0 = p0.x, y0 = p0.y, x1 = p1.x, y1 = p1.y, c = p0.curvature;
    const double n = p0.GetCount();
    switch (p0.type) {
    case kPointTypeStairs:
        if (n <= 1.0) return CurveSegmentConstant(x1, y0);
        return CurveSegmentStaircase(x0, y0, x1, y1, n);
    case kPointTypePulses: return CurveSegmentPulse(x0, y0, x1, y1, n, c);
    case kPointTypeSaw: return CurveSegmentSawtooth(x0, y0, x1, y1, n, c);
    case kPointTypeTriangles: return CurveSegmentTriangle(x0, y0, x1, y1, n, c);
    case kPointTypeSines: return CurveSegmentSine(x0, y0, x1, y1, n, c);
    default: return CurveSegmentConstant(x1, y0);
    }
}
