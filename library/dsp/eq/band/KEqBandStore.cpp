// The stored form of one band: the attributes of its element in a fixed
// order, the "Harmonics" child of the harmonic switches and, in the
// compressor EQ, the dynamics settings.
#include <cmath>

#include "dsp/eq/KEqBand.h"
#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"

namespace {

constexpr double kSqrtHalfS = 19.292893218813454;  // 19.95 (0.8746...)^(1/4): Q 1/sqrt(2)

// Sixteen flags as prefix + number attributes; reading also takes a child of
// that name, whose "value" is required.
void StoreIndexedFlags(KXmlNode& node, const KStoreContext& context, uint8_t* flags, const char* prefix, int32_t first,
                       bool defaultValue) {
    for (int32_t i = 0; i < KEqBand::kHarmonicItems; ++i) {
        KString text = KString::FromLatin1(prefix);
        text.Append(KString::FromInteger(first + i));
        const KXmlName name(text);
        if (context.IsStoring()) {
            if ((flags[i] != 0) != defaultValue) {
                KVariant v;
                v.SetBool(flags[i] != 0);
                node.SetAttribute(name, v);
            }
            continue;
        }
        KString value;
        if (KXmlNode* child = node.FindSubItem(text)) {
            value = child->GetRequiredAttribute("value").GetString();
        } else if (node.HasAttribute(name)) {
            value = node.GetAttribute().GetString();
        } else {
            flags[i] = defaultValue ? 1 : 0;
            continue;
        }
        flags[i] = (!value.IsEmpty() && value.At(0) != '0') ? 1 : 0;
    }
}

template <int32_t N>
void StoreType(KXmlNode& node, const KStoreContext& context, int32_t& type, const KKeywordTable<N>& table) {
    if (context.IsStoring()) {
        if (type > 0 && type < N) {
            KVariant v;
            v.SetText(KString::FromLatin1(table.Keyword(type)));
            node.SetAttribute("type", v);
        }
        return;
    }
    type = 0;
    if (node.HasAttribute("type")) {
        const int32_t index = table.IndexOf(node.GetAttribute().GetString());
        if (index > 0) type = index;
    }
}

}  // namespace

KEqBand::KEqBand(KEqVariant kind) : variant(kind) {
    order = DefaultOrder();
    if (variant == KEqVariant::Compressor) dynamics = std::make_unique<KEqBandDynamics>();
    SnapSmoothed();
}

double KEqBand::QOfWidth(double width) { return 20.0 - 19.95 * std::sqrt(std::sqrt(width)); }

double KEqBand::WidthOfQ(double storedQ) {
    const double t = storedQ * 0.050125313283208024 - 1.0025062656641606;
    double w = t * t;
    w *= w;
    if (w > 1.0) w = 1.0;
    if (!(w >= 0.0)) w = w < 0.0 ? 0.0 : 1.0;  // NaN reads as the widest band
    return w;
}

void KEqBand::Store(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    kstore::Double(node, context, "X", x, 0.0);
    kstore::Double(node, context, "Y", y, 0.0);
    kstore::Flag(node, context, "Enabled", on, true);
    if (writing) {
        const double s = 19.95 * std::sqrt(std::sqrt(q));
        if (std::fabs(kSqrtHalfS - s) > 1e-5) {
            KVariant v;
            v.SetDouble(20.0 - s);
            node.SetAttribute("q", v);
        }
    } else {
        q = node.HasAttribute("q") ? WidthOfQ(node.GetAttribute().GetDouble()) : kDefaultWidth;
    }
    if (variant == KEqVariant::Compressor)
        StoreType(node, context, type, CompressorEqTypeNames());
    else
        StoreType(node, context, type, SideChainEqTypeNames());
    kstore::Integer(node, context, "Order", order, DefaultOrder());
    if (!writing) order = order < 0 ? 0 : (order > kMaxOrder ? kMaxOrder : order);
    kstore::Double(node, context, "Harmonics.Depth", harmonicsDepth, 0.0);
    kstore::Integer(node, context, "Harmonics.MaxCount", harmonicsMaxCount, 16);
    kstore::Double(node, context, "Harmonics.Semitones", harmonicsSemitones, 12.0);
    kstore::Flag(node, context, "Harmonics.Linear", harmonicsLinear, false);
    kstore::Flag(node, context, "L", channelEnable[0], true);
    kstore::Flag(node, context, "R", channelEnable[1], true);
    kstore::Flag(node, context, "Mute", mute, false);
    KXmlNode* harmonics = writing ? node.GetOrAddSubItem(KString("Harmonics")) : node.FindSubItem(KString("Harmonics"));
    if (harmonics != nullptr) {
        KStoreContext child;
        child.flags = context.flags & 3u;
        StoreIndexedFlags(*harmonics, child, harmonicItems, "Item", 0, true);
        if (harmonics->Attributes().Count() == 0 && harmonics->GetChildCount() == 0) harmonics->Delete();
    }
    if (dynamics) dynamics->Store(node, context, kDefaultWidth);
    if (!writing) SnapSmoothed();
}
