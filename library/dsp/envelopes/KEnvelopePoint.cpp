#include "dsp/envelopes/KEnvelopePoint.h"

#include "core/containers/KKeywordTable.h"
#include "core/text/formatting/KStringFormatter.h"

#include <cmath>

namespace {

const char* const kTypeNames[kPointTypeCount] = {
    "Mode 1",   "Mode 2", "Mode 3", "Free 1", "Double 1",  "Double 2", "Smooth 1",
    "Smooth 2", "Stairs", "Pulses", "Saw",    "Triangles", "Sines",
};

const char kSmoothText[] = "Fast, no curvature, provides smooth connection between neighbouring segments.";

const char* const kTypeDescriptions[kPointTypeCount] = {
    "Fastest, minimal curvature freedom.",
    "Fast, average curvature freedom.",
    "Very slow, very high curvature freedom.",
    "Normal speed, curvature adjustable in both axes.",
    "Double curved shape.",
    "Double curved shape with high curvature.",
    kSmoothText,
    kSmoothText,
    "Stairs-like image, curvature controls the number of stairs.",
    "Pulses, curvature controls the number of pulses.",
    "Saw, curvature controls the number of saw teeth.",
    "Triangles, curvature controls the number of triangles.",
    "Sines, curvature controls the number of waves.",
};

const uint32_t kTypeFlags[kPointTypeCount] = {6, 6, 6, 3, 6, 6, 4, 4, 2, 2, 2, 2, 2};

const char* const kSmoothingNames[2] = {"Mode 1", "Mode 2"};

const KKeywordTable<kPointTypeCount> kTypeTable(kTypeNames);
const KKeywordTable<2> kSmoothingTable(kSmoothingNames);

// The count labels of types 8 to 12: one, and the plural after a number.
const char* const kCountSingular[5] = {"1 stair", "1 pulse", "1 tooth", "1 triangle", "1 wave"};
const char* const kCountPlural[5] = {" stairs", " pulses", " teeth", " triangles", " waves"};

bool IsValidType(int32_t type) { return type >= 0 && type < kPointTypeCount; }

KString Borrowed(const char* text) {
    KString s;
    s.SetLiteral(text);
    return s;
}

int64_t Percent(double value) { return static_cast<int64_t>(std::nearbyint(value * 100.0)); }

}  // namespace

const char* GetEnvelopePointTypeName(int32_t type) { return IsValidType(type) ? kTypeNames[type] : ""; }

const char* GetEnvelopePointTypeDescription(int32_t type) { return IsValidType(type) ? kTypeDescriptions[type] : ""; }

uint32_t GetEnvelopePointTypeFlags(int32_t type) { return IsValidType(type) ? kTypeFlags[type] : 0u; }

int32_t FindEnvelopePointType(const KStringBase& name) { return kTypeTable.IndexOf(name); }

const char* GetEnvelopeSmoothingTypeName(int32_t smoothingType) {
    return smoothingType == 0 || smoothingType == 1 ? kSmoothingNames[smoothingType] : "";
}

int32_t FindEnvelopeSmoothingType(const KStringBase& name) { return kSmoothingTable.IndexOf(name); }

void KEnvelopePoint::ResetShape() {
    curvature = 0.0;
    horizontalCurvature = 0.0;
    smoothLeft = 0.0;
    smoothRight = 0.0;
    type = kPointTypeMode2;
    smoothingType = 0;
    flags = (flags & 0x33u) | kEnvelopePointDefaultFlags;
}

void KEnvelopePoint::CopyShapeFrom(const KEnvelopePoint& other) {
    type = other.type;
    smoothingType = other.smoothingType;
    const uint32_t shapeBits = kEnvelopePointSidesLocked | kEnvelopePointProportional | kEnvelopePointIntegralCount;
    flags = (flags & ~shapeBits) | (other.flags & shapeBits);
}

double KEnvelopePoint::GetCount() const {
    const double n = curvature * curvature * 64.0;
    if (flags & kEnvelopePointIntegralCount) {
        const double whole = std::floor(n + 0.5);
        return whole > 1.0 ? whole : 1.0;
    }
    return n > 0.5 ? n : 0.5;
}

KString KEnvelopePoint::GetCurvatureText() const {
    switch (type) {
    case kPointTypeMode1:
    case kPointTypeMode2:
    case kPointTypeMode3:
    case kPointTypeDouble1:
    case kPointTypeDouble2: {
        KString text = KString::FromInteger(Percent(curvature));
        text.AppendChar(u'%');
        return text;
    }
    case kPointTypeFree1:
        return KStringFormatter::Format("{0}% x {1}%", Percent(horizontalCurvature), Percent(curvature));
    case kPointTypeStairs:
    case kPointTypePulses:
    case kPointTypeSaw:
    case kPointTypeTriangles:
    case kPointTypeSines: {
        const int64_t n = static_cast<int64_t>(std::nearbyint(GetCount()));
        const int32_t kind = type - kPointTypeStairs;
        if (n < 2) return Borrowed(kCountSingular[kind]);
        KString text = KString::FromInteger(n);
        text.Append(Borrowed(kCountPlural[kind]));
        return text;
    }
    default: return KString();
    }
}
