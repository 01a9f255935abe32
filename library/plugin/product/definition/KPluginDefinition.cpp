#include "plugin/product/definition/KPluginDefinition.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "plugin/product/presets/KPresetNames.h"

#include <algorithm>
#include <bit>

namespace {

// The largest exponent that "maxoversampling" allows: floor(log2 n), 0
// below 2.
int32_t MaxExponent(int32_t factor) {
    if (factor < 2) return 0;
    return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(factor))) - 1;
}

// The pieces of text between commas, each trimmed of blanks; empty pieces
// are dropped.
std::vector<KString> CommaList(const KString& text) {
    std::vector<KString> pieces;
    int32_t start = 0;
    for (int32_t i = 0; i <= text.Length(); ++i) {
        if (i < text.Length() && text[i] != u',') continue;
        KString piece = text.Mid(start, i - start);
        piece.TrimLeft();
        piece.TrimRight();
        if (!piece.IsEmpty()) pieces.push_back(piece);
        start = i + 1;
    }
    return pieces;
}

// A decimal number: an optional "-", then the digits up to the first other
// character (none: 0). Saturates far beyond any multiparameter count.
int64_t LeadingInteger(const KString& text) {
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text[0] == u'-';
    if (negative) ++i;
    int64_t value = 0;
    for (; i < text.Length() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{1} << 40);
    return negative ? -value : value;
}

}  // namespace

KPluginDefinition::KPluginDefinition()
    : root_(KString("plugin")),
      switchA_(0, 0, 1, &switchAByte_),
      switchB_(0, 0, 1, &switchBByte_),
      oversampling_(0, 0, 3) {
    AddPresetGroup(KString());
}

int32_t KPluginDefinition::GetOption(const char* key, int32_t fallback) const {
    // A lookup that leaves the node's attribute cache alone: the editor's
    // layout (the GUI thread) and a state load (a host's thread) both ask.
    KString text;
    root_.GetAttributeText(text, KXmlName(KString::FromLatin1(key)), KString());
    if (text.IsEmpty()) return fallback;
    KVariant value;
    value.SetText(text);
    return value.GetInteger();
}

void KPluginDefinition::ApplyOptions() {
    const int32_t count = std::max(GetPublicMultiCount(), 0);
    slotA_.assign(static_cast<size_t>(count), 0.0);
    slotB_.assign(static_cast<size_t>(count), 0.0);
    oversampling_.SetRange(0, MaxExponent(GetOption("maxoversampling", 8)));
}

void KPluginDefinition::SyncSlotSwitches() {
    switchA_.Set(active_ == Slot::A ? 1 : 0);
    switchB_.Set(active_ == Slot::B ? 1 : 0);
}

KString KPluginDefinition::GetCompanyFolderName() const {
    KString company;
    root_.GetAttributeText(company, KXmlName("company"), KString("Tarnwick"));
    company.RemoveWhitespace();
    return company;
}

KString KPluginDefinition::GetPluginFolderName(const KString& fallback) const {
    KString name;
    root_.GetAttributeText(name, KXmlName("name"), fallback);
    return name;
}

void KPluginDefinition::AddPresetGroup(const KString& id) {
    PresetGroup group;
    group.name = id;
    group.presetA = KString("INIT");
    group.presetB = KString("INIT");
    groups_.push_back(std::move(group));
}

void KPluginDefinition::ReadPresetGroups(const FindModuleFunction& findModule) {
    groups_.resize(1);
    const int32_t publicCount = GetPublicMultiCount();
    for (KXmlNode* e = root_.GetFirstChild(); e != nullptr; e = e->GetNextSibling()) {
        if (e->GetName().CompareNoCase(0, KString("presetid")) != 0) continue;
        KString id;
        e->GetRequiredAttribute(KXmlName("name")).GetText(id);
        // The id names the group's preset folder ("@" + id).
        if (!IsPresetName(id))
            throw KException(KStringFormatter::Format(KString("Invalid preset ID ({0})."), id),
                             KException::InvalidData);
        AddPresetGroup(id);
        PresetGroup& group = groups_.back();
        KString text;
        e->Value().GetText(text);
        for (const KString& piece : CommaList(text)) {
            const int64_t number = LeadingInteger(piece);
            if (number < 1 || number > publicCount) {
                throw KException(KStringFormatter::Format(
                                     KString("Preset ID {0} lists multiparameter {1}, which is not between 1 and {2}."),
                                     id, piece, publicCount),
                                 KException::InvalidData);
            }
            group.multis.push_back(static_cast<int32_t>(number - 1));
        }
        KString modules;
        e->GetAttributeText(modules, KXmlName("Modules"), KString());
        for (const KString& moduleId : CommaList(modules)) {
            StoreModule entry;
            entry.name = moduleId;
            entry.module = &findModule(moduleId);
            entry.presets = true;
            group.modules.push_back(std::move(entry));
        }
    }
}

int32_t KPluginDefinition::FindPresetIndex(const KString& id) const {
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].name.Length() == id.Length() && groups_[i].name.CompareNoCase(0, id) == 0)
            return static_cast<int32_t>(i);
    }
    throw KException(KString("Unknown preset ID."), KException::InvalidArgument);
}

KString& KPluginDefinition::GetCurrentPresetName(int32_t group) {
    if (group < 0 || static_cast<size_t>(group) >= groups_.size())
        throw KException(KString("Internal preset system failure."), KException::InvalidArgument);
    return groups_[static_cast<size_t>(group)].Name(active_);
}

KString& KPluginDefinition::GetCurrentPresetFolder(int32_t group) {
    if (group < 0 || static_cast<size_t>(group) >= groups_.size())
        throw KException(KString("Internal preset system failure."), KException::InvalidArgument);
    return groups_[static_cast<size_t>(group)].Folder(active_);
}
