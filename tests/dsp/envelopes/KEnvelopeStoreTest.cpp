#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/errors/KException.h"
#include "dsp/envelopes/KEnvelope.h"
#include "dsp/envelopes/KEnvelopeEvaluator.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlNode.h"

namespace {

const KStoreContext kEnvelopeStoreWriting{1u};
const KStoreContext kEnvelopeStoreReading{0u};

std::string Text(KXmlNode& node, const char* name) {
    KString out;
    node.GetAttributeText(out, KXmlName(KString::FromLatin1(name)), KString("<missing>"));
    return out.ToUtf8();
}

void Set(KXmlNode& node, const char* name, const char* text) {
    KVariant v;
    v.SetText(KString::FromUtf8(text));
    node.SetAttribute(KXmlName(KString::FromLatin1(name)), v);
}

void SetNumber(KXmlNode& node, const char* name, double value) {
    KVariant v;
    v.SetDouble(value);
    node.SetAttribute(KXmlName(KString::FromLatin1(name)), v);
}

KEnvelopePoint ReadPoint(KXmlNode& node) {
    KEnvelopePoint p;
    p.Store(node, kEnvelopeStoreReading);
    return p;
}

TEST(KEnvelopeStore, LinesUseTheCompactForm) {
    const struct {
        double start, end;
        int32_t code;
    } lines[] = {{0.0, 1.0, 8}, {0.5, 0.0, 1}, {1.0, 0.5, 6}, {0.5, 0.5, 5}};
    for (const auto& l : lines) {
        KEnvelope e;
        e.SetLine(l.start, l.end);
        KXmlNode node(KString("Env"));
        e.Store(node, kEnvelopeStoreWriting, false);
        EXPECT_EQ(node.Attributes().Count(), 1);
        EXPECT_EQ(node.GetChildCount(), 0);
        EXPECT_EQ(Text(node, "ENVPRESET"), std::to_string(l.code));

        KEnvelope back;
        back.AddPoint(KEnvelopePoint(0.3, 0.3, 0.0));
        back.drawingMode = 2;
        back.Store(node, kEnvelopeStoreReading, true);
        ASSERT_EQ(back.GetPointCount(), 2);
        EXPECT_EQ(back.GetPoint(0).x, 0.0);
        EXPECT_EQ(back.GetPoint(0).y, l.start);
        EXPECT_EQ(back.GetPoint(1).x, 1.0);
        EXPECT_EQ(back.GetPoint(1).y, l.end);
        EXPECT_EQ(back.GetPoint(0).flags, 0x8Du);
        EXPECT_EQ(back.GetPoint(1).flags, 0x8Du);
        EXPECT_EQ(back.drawingMode, 0);
    }
}

TEST(KEnvelopeStore, AMovedLineNeedsTheFullForm) {
    KEnvelope e;
    e.SetLine(0.0, 1.0);
    e.GetPoint(0).x = 0.1;
    KXmlNode node(KString("Env"));
    e.Store(node, kEnvelopeStoreWriting, false);
    EXPECT_FALSE(node.HasAttribute("ENVPRESET"));
    EXPECT_EQ(node.CountSubItems(KString("Point")), 2);
    EXPECT_EQ(Text(*node.GetFirstChild(), "x"), Text(*node.GetFirstChild(), "x"));
}

TEST(KEnvelopeStore, PointAttributes) {
    KEnvelopePoint p(0.25, 0.0, 0.3);
    p.type = 2;
    KXmlNode a(KString("Point"));
    p.Store(a, kEnvelopeStoreWriting);
    EXPECT_FALSE(a.HasAttribute("Type"));  // implied by the curvature
    EXPECT_FALSE(a.HasAttribute("y"));     // 0 is not written
    EXPECT_EQ(Text(a, "FlagsB"), "-116");  // 0x8C as an 8-bit integer
    EXPECT_EQ(ReadPoint(a).type, 2);
    EXPECT_EQ(ReadPoint(a).flags, 0x8Cu);
    p.type = 1;
    KXmlNode b(KString("Point"));
    p.Store(b, kEnvelopeStoreWriting);
    EXPECT_EQ(Text(b, "Type"), "Mode 2");
    EXPECT_EQ(ReadPoint(b).type, 1);

    const struct {
        const char* attribute;
        const char* value;
        uint32_t flags;
    } flagCases[] = {{nullptr, nullptr, 0x0C}, {"Flags", "1", 0x81}, {"fixed", "1", 0x0D}, {"FlagsB", "3", 0x03}};
    for (const auto& k : flagCases) {
        KXmlNode n(KString("Point"));
        if (k.attribute) Set(n, k.attribute, k.value);
        EXPECT_EQ(ReadPoint(n).flags, k.flags) << (k.attribute ? k.attribute : "none");
    }

    KXmlNode c(KString("Point"));
    Set(c, "c", "1.5");
    Set(c, "SmoothX1", "1.5");
    Set(c, "SmoothX2", "0.25");
    Set(c, "Type", "sTaIrS");
    Set(c, "SmoothingType", "mode 2");
    const KEnvelopePoint q = ReadPoint(c);
    EXPECT_EQ(q.curvature, 1.0);
    EXPECT_EQ(q.smoothLeft, 1.5);
    EXPECT_EQ(q.smoothRight, 1.5);  // sides locked: the stored right width is ignored
    EXPECT_EQ(q.type, 8);
    EXPECT_EQ(q.smoothingType, 1);
    Set(c, "FlagsB", "0");
    Set(c, "Type", "Unknown");
    Set(c, "SmoothingType", "Mode 1");
    const KEnvelopePoint u = ReadPoint(c);
    EXPECT_EQ(u.smoothRight, 0.25);
    EXPECT_EQ(u.type, 1);
    EXPECT_EQ(u.smoothingType, 0);
    Set(c, "Type", "");
    EXPECT_EQ(ReadPoint(c).type, 1);
}

void FullEnvelope(KEnvelope& e) {
    e.optionFlags |= kEnvelopeVariableRanges;
    e.minX = -2.0;
    e.maxX = 3.0;
    e.minY = 0.5;
    e.maxY = 8.0;
    e.drawingMode = 2;
    e.snapToGridX = 1;
    e.overrideUnitsY = 17;
    e.assignable = 0;
    for (int i = 0; i < 12; ++i) {
        KEnvelopePoint p(-2.0 + i * 0.4 + 1.0 / 3.0, 0.5 + i * 0.6 + 1e-7, (i % 5) * 0.3 - 0.6);
        p.type = i % 13;
        p.horizontalCurvature = i % 3 ? 0.1 * i - 0.5 : 0.0;
        p.smoothLeft = i * 0.07;
        p.smoothRight = i * 0.05;
        p.smoothingType = i % 2;
        p.flags = static_cast<uint32_t>((i * 37) & 0xFB) | (i % 4 == 0 ? 0x04u : 0u);
        e.AddPoint(p);
    }
    e.GetPoint(3).flags |= 0x03;
}

void ExpectSamePoints(const KEnvelope& a, const KEnvelope& b, bool stored = true) {
    ASSERT_EQ(a.GetPointCount(), b.GetPointCount());
    for (int32_t i = 0; i < a.GetPointCount(); ++i) {
        const KEnvelopePoint& p = a.GetPoint(i);
        const KEnvelopePoint& q = b.GetPoint(i);
        EXPECT_EQ(p.x, q.x) << i;
        EXPECT_EQ(p.y, q.y) << i;
        EXPECT_EQ(p.flags, q.flags) << i;
        EXPECT_EQ(p.type, q.type) << i;
        EXPECT_EQ(p.curvature, q.curvature) << i;
        EXPECT_EQ(p.horizontalCurvature, q.horizontalCurvature) << i;
        EXPECT_EQ(p.smoothLeft, q.smoothLeft) << i;
        EXPECT_EQ(p.smoothingType, q.smoothingType) << i;
        const double right = stored && (p.flags & kEnvelopePointSidesLocked) ? p.smoothLeft : p.smoothRight;
        EXPECT_EQ(q.smoothRight, right) << i;
    }
}

TEST(KEnvelopeStore, RoundTripKeepsEveryPointAndSetting) {
    KEnvelope e;
    FullEnvelope(e);
    KXmlNode node(KString("Env"));
    e.Store(node, kEnvelopeStoreWriting, false);

    // Through the binary form of the tree, as states and presets travel.
    KMemoryStream stream;
    node.SaveKBX(stream, true);
    stream.Seek(0, 0);
    KXmlNode loaded;
    loaded.Load(stream);

    KEnvelope back;
    back.optionFlags |= kEnvelopeVariableRanges;
    back.Store(loaded, kEnvelopeStoreReading, false);
    ExpectSamePoints(e, back);
    EXPECT_EQ(back.minX, -2.0);
    EXPECT_EQ(back.maxX, 3.0);
    EXPECT_EQ(back.minY, 0.5);
    EXPECT_EQ(back.maxY, 8.0);
    EXPECT_EQ(back.drawingMode, 2);
    EXPECT_EQ(back.snapToGridX, 1);
    EXPECT_EQ(back.snapToGridY, 0);
    EXPECT_EQ(back.overrideUnitsY, 17);
    EXPECT_EQ(back.assignable, 0);
}

TEST(KEnvelopeStore, ReadingAdvancesTheCounterAndDropsExactDuplicates) {
    KEnvelope e;
    e.AddPoint(KEnvelopePoint(0.2, 0.3, 0.0));
    e.AddPoint(KEnvelopePoint(0.2, 0.3, 0.0));
    e.AddPoint(KEnvelopePoint(0.2, 0.3, 0.0)).flags |= kEnvelopePointFixed;
    e.AddPoint(KEnvelopePoint(0.9, 0.3, 0.0));
    KXmlNode node(KString("Env"));
    e.Store(node, kEnvelopeStoreWriting, false);
    KEnvelope back;
    back.SetChangeCounter(10);
    back.Store(node, kEnvelopeStoreReading, true);
    EXPECT_EQ(back.GetPointCount(), 3);  // the fixed twin differs in bit 0 and stays
    EXPECT_EQ(back.GetChangeCounter(), 12);
}

TEST(KEnvelopeStore, CorruptDataThrowsAndKeepsThePreviousCurve) {
    KEnvelope e;
    FullEnvelope(e);
    e.optionFlags &= ~kEnvelopeVariableRanges;
    e.assignable = 1;
    e.Validate();
    e.SetChangeCounter(50);
    KEnvelopeEvaluator ev;
    e.Evaluate(ev);
    const double before = ev.ValueAt(0.3);

    KXmlNode node(KString("Env"));
    e.Store(node, kEnvelopeStoreWriting, false);
    Set(node, "Assignable", "0");
    SetNumber(*node.GetLastChild(), "y", std::numeric_limits<double>::quiet_NaN());
    KEnvelope copy;
    copy.CopyFrom(e);
    try {
        e.Store(node, kEnvelopeStoreReading, true);
        FAIL();
    } catch (const KException& ex) { EXPECT_EQ(ex.Code(), KException::InvalidData); }
    ExpectSamePoints(copy, e, false);
    EXPECT_EQ(e.assignable, 1);
    EXPECT_EQ(e.GetChangeCounter(), 50);
    EXPECT_FALSE(e.Evaluate(ev));
    EXPECT_EQ(ev.ValueAt(0.3), before);

    SetNumber(*node.GetLastChild(), "y", 0.5);
    SetNumber(*node.GetFirstChild(), "SmoothX1", std::numeric_limits<double>::infinity());
    EXPECT_THROW(e.Store(node, kEnvelopeStoreReading, true), KException);
    ExpectSamePoints(copy, e, false);
}

TEST(KEnvelopeStore, ImportedDataIsMappedOntoTheOwnRanges) {
    KXmlNode root(KString("Import"));
    root.SetFlags(1);  // the editor's import mark
    KXmlNode* env = root.GetOrAddSubItem(KString("Env"));
    SetNumber(*env, "MinX", 0.0);
    SetNumber(*env, "MaxX", 2.0);
    SetNumber(*env, "MinY", -1.0);
    SetNumber(*env, "MaxY", -1.0);  // no Y span: y stays as stored
    KXmlNode* p = env->AddSubItem(KString("Point"));
    SetNumber(*p, "x", 1.0);
    SetNumber(*p, "y", 0.25);
    KXmlNode* q = env->AddSubItem(KString("Point"));
    SetNumber(*q, "x", 2.0);
    SetNumber(*q, "y", 0.75);
    KEnvelope e;
    e.Store(*env, kEnvelopeStoreReading, false);
    ASSERT_EQ(e.GetPointCount(), 2);
    EXPECT_EQ(e.GetPoint(0).x, 0.5);
    EXPECT_EQ(e.GetPoint(1).x, 1.0);
    EXPECT_EQ(e.GetPoint(0).y, 0.25);
    EXPECT_EQ(e.GetPoint(1).y, 0.75);
    // Without the mark the stored ranges are not read at all.
    root.SetFlags(0);
    e.Store(*env, kEnvelopeStoreReading, false);
    EXPECT_EQ(e.GetPoint(0).x, 1.0);
}

TEST(KEnvelopeStore, StorePointsAlone) {
    KEnvelope e;
    e.AddPoint(KEnvelopePoint(0.1, 0.2, 0.0));
    e.AddPoint(KEnvelopePoint(0.7, 0.8, 0.5));
    KXmlNode node(KString("Shape"));
    e.StorePoints(node, kEnvelopeStoreWriting, "Item", true);
    e.StorePoints(node, kEnvelopeStoreWriting, "Item", true);  // clear first: no second set of children
    EXPECT_EQ(node.CountSubItems(KString("Item")), 2);
    KEnvelope back;
    back.AddPoint(KEnvelopePoint(0.5, 0.5, 0.0));
    back.StorePoints(node, kEnvelopeStoreReading, "item", false);
    EXPECT_EQ(back.GetPointCount(), 3);
    back.StorePoints(node, kEnvelopeStoreReading, "ITEM", true);
    ASSERT_EQ(back.GetPointCount(), 2);
    EXPECT_EQ(back.GetPoint(1).curvature, 0.5);
    EXPECT_EQ(back.GetPoint(1).type, 1);  // written as "Mode 2", not implied by the curvature
}

}  // namespace
