// KControl::ReadProperties: the keys every control reads from its element of
// a GUI description, in a fixed order (later keys may override earlier ones
// that touch the same member), then the element's children.
//
// Values follow the description's rules: booleans and integers are an
// optional minus and the leading decimal digits (a flag keeps the lowest bit),
// keywords are looked up without regard to case with a fallback of their own,
// colours are six or eight hexadecimal digits. Nothing is reported for a bad
// value; an exception of a child's factory passes to the caller, with what
// was read so far kept.
#include "core/containers/KKeywordTable.h"
#include "core/text/formatting/KColorText.h"
#include "gui/controls/KControl.h"
#include "gui/description/KGuiTypeRegistry.h"
#include "gui/drawing/keywords/GuiKeywordLists.h"
#include "gui/drawing/keywords/LabelKeywordLists.h"
#include "io/xml/KXmlNode.h"

namespace {

constexpr const char* kCaptionTypes[4] = {"none", "small", "normal", "large"};

const KKeywordTable<4>& CaptionTypeKeywords() {
    static const KKeywordTable<4> table(kCaptionTypes);
    return table;
}

// The attribute's value when the node has it.
const KVariant* Attribute(KXmlNode& node, const KXmlName& name) {
    return node.HasAttribute(name) ? &node.GetAttribute() : nullptr;
}

template <int32_t N>
int32_t Keyword(const KVariant& value, const KKeywordTable<N>& table, int32_t fallback) {
    return KeywordIndexOr(table, value.GetString(), fallback);
}

}  // namespace

void KControl::ReadProperties(KXmlNode& node) {
    const KVariant* v = nullptr;
    auto flag = [&](const KXmlName& name, int32_t byte, int32_t bit) {
        if ((v = Attribute(node, name))) SetStateBit(byte, bit, (v->GetBool() & 1u) != 0);
    };
    auto integer = [&](const KXmlName& name, int32_t& member) {
        if ((v = Attribute(node, name))) member = v->GetInteger();
    };

    if ((v = Attribute(node, KXmlName("id")))) name_ = v->GetString();
    if ((v = Attribute(node, KXmlName("visible")))) SetVisible((v->GetBool() & 1u) != 0);
    if ((v = Attribute(node, KXmlName("controltype"))))
        controlType_ = Keyword(*v, ControlTypeKeywords(), kControlTypeDefault);
    if ((v = Attribute(node, KXmlName("enabled")))) SetEnabled((v->GetBool() & 1u) != 0);
    flag(KXmlName("tabstop"), 1, 1);
    if ((v = Attribute(node, KXmlName("font")))) fontIndex_ = Keyword(*v, FontStyleKeywords(), 0);
    if ((v = Attribute(node, KXmlName("colorize")))) colorize_ = ColorFromHex(v->GetString());
    integer(KXmlName("posx"), position_.x);
    integer(KXmlName("posy"), position_.y);
    integer(KXmlName("sizex"), width_);
    integer(KXmlName("sizey"), height_);
    integer(KXmlName("minclientsizex"), minClientSize_.width);
    integer(KXmlName("minclientsizey"), minClientSize_.height);
    if ((v = Attribute(node, KXmlName("autodetectminimalsize")))) {
        const bool on = (v->GetBool() & 1u) != 0;
        SetStateBit(2, 6, on);
        SetStateBit(2, 7, on);
    }
    flag(KXmlName("overlaycontrol"), 4, 2);
    flag(KXmlName("plastic"), 4, 4);
    flag(KXmlName("plasticadaptsize"), 4, 5);
    flag(KXmlName("collapsable"), 1, 5);
    if ((v = Attribute(node, KXmlName("collapsed")))) SetCollapsed((v->GetBool() & 1u) != 0);
    integer(KXmlName("layoutratiox"), layoutRatio_.x);
    integer(KXmlName("layoutratioy"), layoutRatio_.y);
    integer(KXmlName("layoutborderx"), layoutBorder_.x);
    integer(KXmlName("layoutbordery"), layoutBorder_.y);
    if ((v = Attribute(node, KXmlName("clientlayout"))) && v->GetInteger() != 0 && parent_)
        parent_->SetClientControl(this);
    if ((v = Attribute(node, KXmlName("layoutplacement"))))
        placement_ = static_cast<uint8_t>(Keyword(*v, LabelAlignmentKeywords(), 0));
    flag(KXmlName("layoutsaveratiox"), 2, 2);
    flag(KXmlName("layoutsaveratioy"), 2, 3);
    if ((v = Attribute(node, KXmlName("caption")))) SetCaption(v->GetString(), 2);
    if ((v = Attribute(node, KXmlName("captiontype")))) SetCaptionType(Keyword(*v, CaptionTypeKeywords(), 0));
    v = Attribute(node, KXmlName("showhelp"));
    if (!v || v->GetInteger() != 0) captionFlags_ |= 0x08;
    if ((v = Attribute(node, KXmlName("help")))) SetHelp(v->GetString());
    flag(KXmlName("useparenthelp"), 6, 4);
    flag(KXmlName("closeonescape"), 1, 4);
    flag(KXmlName("movetoscreencenter"), 10, 0);
    flag(KXmlName("autosavestate"), 10, 6);
    flag(KXmlName("savewindowpos"), 11, 0);
    flag(KXmlName("savewindowsize"), 11, 1);
    flag(KXmlName("enablesavestate"), 11, 2);
    flag(KXmlName("savesubcontrolstate"), 11, 3);

    const KGuiTypeRegistry& registry = GetGuiTypeRegistry();
    for (KXmlNode* child = node.GetFirstChild(); child; child = child->GetNextSibling())
        if (const KGuiElementFactory* factory = registry.Find(*child)) factory->Create(this, *child, false);
}
