// The dynamics engine's own share of the state: what no parameter holds.
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modules/dynamics/KVandrel.h"
#include "modules/dynamics/VandrelParameterRecipe.h"

namespace {

// A small flag or byte: written only when not 0; read as its number, 0 when
// missing. Any other stored number is clamped into the byte.
void StoreByte(KXmlNode& node, const KStoreContext& context, const char* key, uint8_t& value) {
    const KXmlName name(KString::FromLatin1(key));
    if (context.IsStoring()) {
        if (value == 0) return;
        KVariant v;
        v.SetInteger(value);
        node.SetAttribute(name, v);
        return;
    }
    if (!node.HasAttribute(name)) {
        value = 0;
        return;
    }
    const int32_t n = node.GetAttribute().GetInteger();
    value = static_cast<uint8_t>(n < 0 ? 0 : (n > 255 ? 255 : n));
}

KXmlNode& Child(KXmlNode& node, const KString& name) { return *node.GetOrAddSubItem(name); }

bool IsCustom(KDetectorStepMode mode) { return static_cast<int32_t>(mode) > 5; }

// Earlier builds stored the band EQ's own Dry/Wet, Shift, High-pass and
// Low-pass without their "Eq" suffix. A node read now gets each such value
// under its suffixed key, unless that key is there already. "Shift",
// "High-pass" and "Low-pass" belong to no other parameter and are taken as
// they are. "Depth" is also the engine's own Dry/Wet: the EQ's, written after
// it, replaced it whenever it was not 100 %, so in a whole state the two
// cannot be told apart and it stays the engine's (the one the product's
// controls reach). A section of the Eq group alone holds no engine Dry/Wet:
// there "Depth" can only be the EQ's (withDepth).
void ReadEarlierEqKeys(KXmlNode& node, bool withDepth) {
    const KXmlName marker(KString("#"));
    const bool shortNames = node.HasAttribute(marker) && node.GetAttribute().GetBool() != 0;
    const char* const bases[] = {"Shift", "High-pass", "Low-pass", "Depth"};
    for (const char* base : bases) {
        if (!withDepth && base == bases[3]) continue;
        KString old = shortNames ? KString("#") : KString("parameter");
        old.Append(KString::FromLatin1(base));
        KString now = old;
        now.Append(KString("Eq"));
        const KXmlName nowKey(now);
        if (node.HasAttribute(nowKey)) continue;
        const KXmlName oldKey(old);
        if (!node.HasAttribute(oldKey)) continue;
        const KVariant value = node.GetAttribute();
        node.SetAttribute(nowKey, value);
    }
}

}  // namespace

void KVandrel::StoreFollower(int32_t unit, KXmlNode& node, const KStoreContext& context) {
    KLevelDetectorSettings& settings = followerSettings_[static_cast<size_t>(unit)];
    settings.Store(node, context);
    KLevelDetector& detector = followerDetectors_[static_cast<size_t>(unit)];
    if (IsCustom(settings.attackMode)) {
        detector.AttackShape().Store(Child(node, KString("CustomAttackShape")), context, true);
    }
    if (IsCustom(settings.releaseMode)) {
        detector.ReleaseShape().Store(Child(node, KString("CustomReleaseShape")), context, true);
    }
}

void KVandrel::StoreCurve(int32_t unit, bool input, KXmlNode& node, const KStoreContext& context, bool curveFirst,
                          bool lineWhenEmpty) {
    uint8_t& flag = curveFlags_[static_cast<size_t>(unit * 2 + (input ? 1 : 0))];
    KEnvelope& curve = Transformation(unit, input);
    if (curveFirst) {
        curve.Store(node, context, true);
        StoreByte(node, context, "Enabled", flag);
        // The switch is a block plan's: a read moves the change stamp.
        if (!context.IsStoring()) BumpChangeStamp();
        return;
    }
    StoreByte(node, context, "Enabled", flag);
    if (!context.IsStoring()) BumpChangeStamp();
    if (compactState_ && flag == 0) return;
    curve.Store(node, context, true);
    if (lineWhenEmpty && curve.GetPointCount() == 0) curve.SetLine(0.0, 1.0);
}

void KVandrel::Store(KXmlNode& node, const KStoreContext& context) {
    if (!context.IsStoring()) ReadEarlierEqKeys(node, false);
    KAudioPlugin::Store(node, context);
    // A preset never changes how the shape panel is folded.
    if (context.IsStoring() || (node.GetRootFlags() & KXmlNode::kFlagPreset) == 0) {
        StoreByte(node, context, "ShapeCollapsed", shapeCollapsed_);
    }
    meterDisplay_.Store(Child(node, KString("KDynamicsMeters2")), context);
    for (int32_t u = 0; u < kUnits; ++u) {
        if (compactState_ && !followers_[static_cast<size_t>(u)].group.IsOpen()) continue;
        const int32_t n = u + 1;
        StoreFollower(u, Child(node, vandrel::Numbered("Follower", n)), context);
        followerSideChains_[static_cast<size_t>(u)].Store(Child(node, vandrel::Numbered("Preprocessor", n)), context,
                                                          true);
        StoreCurve(u, true, Child(node, vandrel::Numbered("TransformationIn", n)), context, false, true);
        StoreCurve(u, false, Child(node, vandrel::Numbered("Transformation", n)), context, false, true);
    }
    bandEq_.Processor().Store(Child(node, KString("Eq")), context);
    if (compactState_) return;
    analyzer_.Store(Child(node, KString("Analyzer")), context);
}

bool KVandrel::StoreSection(KParameter& group, KXmlNode& node, const KStoreContext& context) {
    if (!context.IsStoring() && &group == &eqGroup_) ReadEarlierEqKeys(node, true);
    const bool result = KAudioPlugin::StoreSection(group, node, context);
    for (int32_t u = 0; u < kUnits; ++u) {
        if (&followers_[static_cast<size_t>(u)].group != &group) continue;
        StoreFollower(u, Child(node, KString("Follower")), context);
        followerSideChains_[static_cast<size_t>(u)].Store(Child(node, KString("Preprocessor")), context, true);
        StoreCurve(u, true, Child(node, KString("TransformationIn")), context, true, false);
        StoreCurve(u, false, Child(node, KString("Transformation")), context, true, false);
        return true;
    }
    return result;
}
