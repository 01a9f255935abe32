// The stored forms of envelope points and envelopes: one element per point
// ("Point" children) or, for a plain line on the owner's ranges, the compact
// "ENVPRESET" code. Reading is outside input: everything is read into a
// staged copy first, non-finite numbers are refused with a KException, and
// only a complete read replaces the envelope's points and settings.
#include "core/errors/KException.h"
#include "core/locks/KLockGuard.h"
#include "dsp/envelopes/KEnvelope.h"
#include "io/xml/KXmlNode.h"

#include <cmath>

namespace {

void SetInt8(KXmlNode& node, KXmlKey key, int32_t value) {
    KVariant v;
    v.SetInt8(static_cast<int8_t>(static_cast<uint8_t>(value & 0xFF)));
    node.SetAttribute(KXmlName(key), v);
}

void SetInt32(KXmlNode& node, KXmlKey key, int32_t value) {
    KVariant v;
    v.SetInteger(value);
    node.SetAttribute(KXmlName(key), v);
}

void SetDouble(KXmlNode& node, KXmlKey key, double value) {
    KVariant v;
    v.SetDouble(value);
    node.SetAttribute(KXmlName(key), v);
}

void SetText(KXmlNode& node, KXmlKey key, const char* text) {
    KString s;
    s.SetLiteral(text);
    KVariant v;
    v.SetText(s);
    node.SetAttribute(KXmlName(key), v);
}

double ReadDouble(KXmlNode& node, KXmlKey key, double missing) {
    return node.HasAttribute(KXmlName(key)) ? node.GetAttribute().GetDouble() : missing;
}

int32_t ReadInteger(KXmlNode& node, KXmlKey key, int32_t missing) {
    return node.HasAttribute(KXmlName(key)) ? node.GetAttribute().GetInteger() : missing;
}

double ClampUnit(double v) {
    if (v > 1.0) v = 1.0;
    if (v < -1.0) v = -1.0;
    return v;
}

[[noreturn]] void ThrowInvalidData() { throw KException("Invalid envelope data.", KException::InvalidData); }

void RequireFinite(double v) {
    if (!std::isfinite(v)) ThrowInvalidData();
}

int32_t ImpliedType(double curvature) { return std::fabs(curvature) >= 1e-10 ? kPointTypeMode3 : kPointTypeMode2; }

// The codes of the compact form: the start in bits 0-1, the end in bits 2-3.
bool LineLevelCode(double y, double minY, double maxY, int32_t minCode, int32_t middleCode, int32_t maxCode,
                   int32_t& code) {
    if (std::fabs(y - minY) < 1e-8)
        code = minCode;
    else if (std::fabs(y - maxY) < 1e-8)
        code = maxCode;
    else if (std::fabs(y - (minY + maxY) / 2.0) < 1e-8)
        code = middleCode;
    else
        return false;
    return true;
}

bool Negligible(double v) { return std::fabs(v) < 1e-10; }

// A child element's context carries the parent's two low flag bits.
KStoreContext ChildContext(const KStoreContext& parent) { return KStoreContext{parent.flags & 3u}; }

}  // namespace

// ---- points ----

void KEnvelopePoint::Store(KXmlNode& node, const KStoreContext& context) {
    const bool sidesLocked = (flags & kEnvelopePointSidesLocked) != 0;
    if (context.IsStoring()) {
        if (!Negligible(x)) SetDouble(node, "x", x);
        if (!Negligible(y)) SetDouble(node, "y", y);
        if (!Negligible(curvature)) SetDouble(node, "c", curvature);
        if (!Negligible(horizontalCurvature)) SetDouble(node, "cx", horizontalCurvature);
        if (type != ImpliedType(curvature)) SetText(node, "Type", GetEnvelopePointTypeName(type));
        SetInt8(node, "FlagsB", static_cast<int32_t>(flags & 0xFF));
        if (smoothingType != 0) SetText(node, "SmoothingType", GetEnvelopeSmoothingTypeName(smoothingType));
        if (!Negligible(smoothLeft)) SetDouble(node, "SmoothX1", smoothLeft);
        // With the sides locked the right width is the left one and is not stored.
        if (!sidesLocked && !Negligible(smoothRight)) SetDouble(node, "SmoothX2", smoothRight);
        return;
    }

    x = ReadDouble(node, "x", 0.0);
    y = ReadDouble(node, "y", 0.0);
    curvature = ClampUnit(ReadDouble(node, "c", 0.0));
    horizontalCurvature = ClampUnit(ReadDouble(node, "cx", 0.0));
    if (node.HasAttribute(KXmlKey("Type"))) {
        const KString name = node.GetAttribute().GetString();
        const int32_t found = name.IsEmpty() ? -1 : FindEnvelopePointType(name);
        type = found < 0 ? kPointTypeMode2 : found;
    } else {
        type = ImpliedType(curvature);
    }
    if (node.HasAttribute(KXmlKey("FlagsB")))
        flags = static_cast<uint32_t>(node.GetAttribute().GetInteger()) & 0xFFu;
    else if (node.HasAttribute(KXmlKey("Flags")))
        flags = ((static_cast<uint32_t>(node.GetAttribute().GetInteger()) & 0xFFu) | kEnvelopePointIntegralCount);
    else
        flags = (static_cast<uint32_t>(ReadInteger(node, "fixed", 0)) & 0xFFu) | 0x0Cu;
    smoothingType = 0;
    if (node.HasAttribute(KXmlKey("SmoothingType"))) {
        const KString name = node.GetAttribute().GetString();
        const int32_t found = name.IsEmpty() ? -1 : FindEnvelopeSmoothingType(name);
        smoothingType = found > 0 ? found : 0;
    }
    smoothLeft = ReadDouble(node, "SmoothX1", 0.0);
    if (flags & kEnvelopePointSidesLocked)
        smoothRight = smoothLeft;
    else
        smoothRight = ReadDouble(node, "SmoothX2", 0.0);
}

namespace {

void RequireFinitePoint(const KEnvelopePoint& p) {
    RequireFinite(p.x);
    RequireFinite(p.y);
    RequireFinite(p.curvature);
    RequireFinite(p.horizontalCurvature);
    RequireFinite(p.smoothLeft);
    RequireFinite(p.smoothRight);
}

}  // namespace

void KEnvelope::StorePoints(KXmlNode& node, const KStoreContext& context, const KString& elementName, bool clearFirst) {
    if (context.IsStoring()) {
        if (clearFirst) node.RemoveSubItems(elementName);
        for (KEnvelopePoint* p : points_) { p->Store(*node.AddSubItem(elementName), ChildContext(context)); }
        return;
    }
    // Read everything first; the list changes only after a complete read.
    PointList read;
    KXmlSubItemIterator it;
    it.Start(node, elementName);
    while (it.Next()) {
        KEnvelopePoint point;
        point.Store(*it.Current(), ChildContext(context));
        RequireFinitePoint(point);
        KEnvelopePoint* owned = new KEnvelopePoint(point);
        try {
            read.Add(owned);
        } catch (...) {
            delete owned;
            throw;
        }
    }
    if (clearFirst) FreePoints();
    parameterCopy.Reserve(points_.Count() + read.Count());
    if (points_.Capacity() < points_.Count() + read.Count())
        points_.Resize(kcontainer::ShrunkCapacity(points_.Count() + read.Count(), 8));
    for (KEnvelopePoint* p : read) points_.Add(p);
    read.Clear(true, true);
}

// ---- envelopes ----

void KEnvelope::Store(KXmlNode& node, const KStoreContext& context, bool validateAfterLoad) {
    if (context.IsStoring()) {
        KLockGuard guard = KLockGuard::LockIfPresent(lock_, true, false);
        if (assignable == 0) SetInt8(node, "Assignable", 0);

        // A plain line on the owner's ranges is stored as one code.
        if (!(optionFlags & kEnvelopeVariableRanges) && points_.Count() == 2 && drawingMode == 0 && snapToGridX == 0 &&
            snapToGridY == 0 && overrideUnitsX == 0 && overrideUnitsY == 0) {
            const KEnvelopePoint& a = *points_[0];
            const KEnvelopePoint& b = *points_[1];
            int32_t startCode = 0, endCode = 0;
            const bool line =
                std::fabs(a.x - minX) < 1e-8 && std::fabs(b.x - maxX) < 1e-8 && Negligible(a.curvature) &&
                Negligible(a.horizontalCurvature) && Negligible(a.smoothLeft) && Negligible(a.smoothRight) &&
                a.type == kPointTypeMode2 && a.smoothingType == 0 && (a.flags & kEnvelopePointProportional) &&
                (a.flags & kEnvelopePointIntegralCount) && Negligible(b.smoothLeft) && Negligible(b.smoothRight) &&
                b.smoothingType == 0 && (b.flags & kEnvelopePointProportional) &&
                LineLevelCode(a.y, minY, maxY, 0, 1, 2, startCode) && LineLevelCode(b.y, minY, maxY, 0, 4, 8, endCode);
            if (line) {
                SetInt32(node, "ENVPRESET", startCode | endCode);
                return;
            }
        }
        if (drawingMode != 0) SetInt8(node, "DrawingMode", drawingMode);
        if (snapToGridX != 0) SetInt8(node, "SnapToGridX", snapToGridX);
        if (snapToGridY != 0) SetInt8(node, "SnapToGridY", snapToGridY);
        if (overrideUnitsX != 0) SetInt32(node, "OverrideUnitsX", overrideUnitsX);
        if (overrideUnitsY != 0) SetInt32(node, "OverrideUnitsY", overrideUnitsY);
        if (optionFlags & kEnvelopeVariableRanges) {
            if (!Negligible(minX)) SetDouble(node, "MinX", minX);
            if (!Negligible(minY)) SetDouble(node, "MinY", minY);
            if (std::fabs(maxX - 1.0) >= 1e-10) SetDouble(node, "MaxX", maxX);
            if (std::fabs(maxY - 1.0) >= 1e-10) SetDouble(node, "MaxY", maxY);
        }
        StorePoints(node, context, "Point", true);
        return;
    }

    KLockGuard guard = KLockGuard::LockIfPresent(lock_, true, true);

    // Read into a staged envelope holding this one's settings.
    KEnvelope staged(StagingTag{});
    staged.changeCounter_ = changeCounter_;
    staged.minX = minX;
    staged.maxX = maxX;
    staged.minY = minY;
    staged.maxY = maxY;
    staged.referenceValue = referenceValue;
    staged.overrideUnitsX = overrideUnitsX;
    staged.overrideUnitsY = overrideUnitsY;
    staged.snapToGridX = snapToGridX;
    staged.snapToGridY = snapToGridY;
    staged.drawingMode = drawingMode;
    staged.optionFlags = optionFlags;
    staged.parameterCopy.Assign(parameterCopy);
    staged.ReadStored(node, context, validateAfterLoad);

    // Commit (the copy first: only it may allocate).
    parameterCopy.Assign(staged.parameterCopy);
    parameterCopy.Reserve(staged.points_.Count());
    FreePoints();
    points_.Resize(kcontainer::ShrunkCapacity(staged.points_.Count(), 8));
    for (KEnvelopePoint* p : staged.points_) points_.Add(p);
    staged.points_.Clear(true, true);
    minX = staged.minX;
    maxX = staged.maxX;
    minY = staged.minY;
    maxY = staged.maxY;
    overrideUnitsX = staged.overrideUnitsX;
    overrideUnitsY = staged.overrideUnitsY;
    snapToGridX = staged.snapToGridX;
    snapToGridY = staged.snapToGridY;
    drawingMode = staged.drawingMode;
    assignable = staged.assignable;
    changeCounter_ = staged.changeCounter_;
}

void KEnvelope::ReadStored(KXmlNode& node, const KStoreContext& context, bool validateAfterLoad) {
    assignable = static_cast<uint8_t>(ReadInteger(node, "Assignable", 1));

    if (node.HasAttribute(KXmlKey("ENVPRESET"))) {
        const int32_t v = node.GetAttribute().GetInteger();
        const double middle = (minY + maxY) / 2.0;
        const int32_t s = v & 3, e = v & 12;
        const double startY = s == 2 ? maxY : (s == 0 ? minY : middle);
        const double endY = e == 8 ? maxY : (e == 0 ? minY : middle);
        FreePoints();
        AdvanceChangeCounter();
        SetLine(startY, endY);
        drawingMode = 0;
        snapToGridX = 0;
        snapToGridY = 0;
        overrideUnitsX = 0;
        overrideUnitsY = 0;
    } else {
        drawingMode = static_cast<uint8_t>(ReadInteger(node, "DrawingMode", 0));
        snapToGridX = static_cast<uint8_t>(ReadInteger(node, "SnapToGridX", 0));
        snapToGridY = static_cast<uint8_t>(ReadInteger(node, "SnapToGridY", 0));
        overrideUnitsX = ReadInteger(node, "OverrideUnitsX", 0);
        overrideUnitsY = ReadInteger(node, "OverrideUnitsY", 0);
        const bool variableRanges = (optionFlags & kEnvelopeVariableRanges) != 0;
        if (variableRanges) {
            minX = ReadDouble(node, "MinX", 0.0);
            minY = ReadDouble(node, "MinY", 0.0);
            maxX = ReadDouble(node, "MaxX", 1.0);
            maxY = ReadDouble(node, "MaxY", 1.0);
            RequireFinite(minX);
            RequireFinite(minY);
            RequireFinite(maxX);
            RequireFinite(maxY);
        }
        StorePoints(node, context, "Point", true);

        if (!variableRanges && (node.GetRootFlags() & 1u)) {
            // Data from outside: map its stored ranges onto ours. An axis
            // whose stored span vanishes keeps its values as they are.
            const double fromMinX = ReadDouble(node, "MinX", minX);
            const double fromMaxX = ReadDouble(node, "MaxX", maxX);
            const double fromMinY = ReadDouble(node, "MinY", minY);
            const double fromMaxY = ReadDouble(node, "MaxY", maxY);
            RequireFinite(fromMinX);
            RequireFinite(fromMaxX);
            RequireFinite(fromMinY);
            RequireFinite(fromMaxY);
            const double spanX = fromMaxX - fromMinX, spanY = fromMaxY - fromMinY;
            for (KEnvelopePoint* p : points_) {
                if (std::fabs(spanX) >= 1e-10) p->x = (p->x - fromMinX) * (maxX - minX) / spanX + minX;
                if (std::fabs(spanY) >= 1e-10) p->y = (p->y - fromMinY) * (maxY - minY) / spanY + minY;
                RequireFinitePoint(*p);
            }
        }
    }

    if (validateAfterLoad) {
        Validate();
        RefreshParameterCopy();
        AdvanceChangeCounter();
    }
    if (!IsHostParameterMode()) {
        // A point equal to the one kept before it goes. One pass: the kept
        // points move to the front in order, the others gather behind them
        // and are freed together (a stored envelope may hold many equal
        // points).
        KEnvelopePoint** all = points_.Data();
        const int32_t n = points_.Count();
        int32_t kept = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (kept > 0) {
                const KEnvelopePoint& p = *all[kept - 1];
                const KEnvelopePoint& q = *all[i];
                if (std::fabs(q.x - p.x) < 1e-10 && std::fabs(q.y - p.y) < 1e-10 &&
                    ((q.flags ^ p.flags) & (kEnvelopePointFixed | kEnvelopePointProtected)) == 0)
                    continue;
            }
            std::swap(all[kept++], all[i]);
        }
        points_.Truncate(kept);
    }
    AdvanceChangeCounter();
}
