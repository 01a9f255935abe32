#pragma once
// KEnvelopePoint: one point of an editable curve (KEnvelope), a plain record.
// The point carries the shape of the piece of curve that starts at it: a
// point type with one or two curvature values, and a corner smoothing.
#include "core/text/strings/KString.h"

#include <cstdint>

class KXmlNode;
struct KStoreContext;

// Point flag bits (only the low byte is stored or tested).
enum KEnvelopePointFlag : uint32_t {
    kEnvelopePointFixed = 0x01,          // x held by validation; neighbours keep 1e-10 away
    kEnvelopePointProtected = 0x02,      // not removed by DeleteSelectedPoints
    kEnvelopePointSidesLocked = 0x04,    // the right smoothing width follows the left one
    kEnvelopePointProportional = 0x08,   // proportional smoothing window
    kEnvelopePointSelected = 0x10,       // editors' selection
    kEnvelopePointLocked = 0x40,         // held in x by validation like the fixed bit
    kEnvelopePointIntegralCount = 0x80,  // the count types round their count to a whole number
    kEnvelopePointDefaultFlags = 0x8C,
};

// Point types 0 to 12, the shape of the segment that starts at the point.
enum KEnvelopePointType : int32_t {
    kPointTypeMode1 = 0,    // quadratic
    kPointTypeMode2 = 1,    // quartic
    kPointTypeMode3 = 2,    // power curve
    kPointTypeFree1 = 3,    // quadratic Bezier, curvature in both axes
    kPointTypeDouble1 = 4,  // split quartic (S shape)
    kPointTypeDouble2 = 5,  // split power curve
    kPointTypeSmooth1 = 6,  // Hermite cubic with the neighbours' slopes
    kPointTypeSmooth2 = 7,  // Hermite cubic with averaged chord slopes
    kPointTypeStairs = 8,
    kPointTypePulses = 9,
    kPointTypeSaw = 10,
    kPointTypeTriangles = 11,
    kPointTypeSines = 12,
    kPointTypeCount = 13,
};

// Flag word of a point type: bit 0 uses the horizontal curvature, bit 1 the
// curvature, bit 2 tells the editor how to show the curvature handle.
enum KEnvelopePointTypeFlag : uint32_t {
    kPointTypeUsesHorizontalCurvature = 1,
    kPointTypeUsesCurvature = 2,
    kPointTypeEditorHandle = 4,
};

// The stored name ("Mode 1" ... "Sines"), the description and the flag word
// of a type; empty texts and flags 0 for a code outside 0..12.
const char* GetEnvelopePointTypeName(int32_t type);
const char* GetEnvelopePointTypeDescription(int32_t type);
uint32_t GetEnvelopePointTypeFlags(int32_t type);
// The type code of a stored name (case-insensitive), or -1.
int32_t FindEnvelopePointType(const KStringBase& name);
// Smoothing types: 0 "Mode 1", 1 "Mode 2"; name lookup as above.
const char* GetEnvelopeSmoothingTypeName(int32_t smoothingType);
int32_t FindEnvelopeSmoothingType(const KStringBase& name);

struct KEnvelopePoint {
    double x = 0.0;
    double y = 0.0;
    uint32_t flags = kEnvelopePointDefaultFlags;
    double horizontalCurvature = 0.0;  // "cx", type 3 only
    double curvature = 0.0;            // "c", -1..1
    double smoothLeft = 0.0;           // "SmoothX1", fraction of the half window
    double smoothRight = 0.0;          // "SmoothX2"
    int32_t type = kPointTypeMode2;
    int32_t smoothingType = 0;

    KEnvelopePoint() = default;
    KEnvelopePoint(double x, double y, double curvature) : x(x), y(y), curvature(curvature) {}

    // Curvatures and widths 0, type 1, smoothing type 0, flags bits 2, 3 and
    // 7 set, bit 6 cleared, the others kept.
    void ResetShape();
    // Takes the other's type, smoothing type and flag bits 2, 3 and 7.
    void CopyShapeFrom(const KEnvelopePoint& other);
    // The editor's label of the curvature: "-25%", "50% x 25%", "4 pulses".
    KString GetCurvatureText() const;
    // The count of the count types 8 to 12: N = c*c*64; with the integral
    // count bit max(1, floor(N + 0.5)), otherwise max(0.5, N).
    double GetCount() const;

    bool IsFixedOrLocked() const { return (flags & (kEnvelopePointFixed | kEnvelopePointLocked)) != 0; }

    // The point's attributes in its own element (node). Writing leaves the
    // point as it is; with the sides locked "SmoothX2" is neither written nor
    // read and reading sets the right width to the left one.
    void Store(KXmlNode& node, const KStoreContext& context);
};
