// The stored form of a plug-in's controllers and their host rows. There is
// no count in the format: the record count is the plug-in's, elements beyond
// it are ignored and a record without its element is reset.
#include <algorithm>

#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/controllers/KPluginControllers.h"
#include "plugin/base/KAudioPlugin.h"

namespace {

KString ElementName(const char* prefix, std::size_t i) {
    KString name = KString::FromLatin1(prefix);
    name.Append(KString::FromInteger(static_cast<int64_t>(i)));
    return name;
}

// Writing skips unnamed records; reading reads a record from its element
// or resets it.
template <class Record>
void StoreList(KXmlNode& list, const KStoreContext& context, std::vector<std::unique_ptr<Record>>& records,
               const char* prefix) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        Record& r = *records[i];
        const KString name = ElementName(prefix, i);
        if (context.IsStoring()) {
            if (!r.GetParameterName().IsEmpty()) r.Store(*list.GetOrAddSubItem(name), context);
        } else if (KXmlNode* element = list.FindSubItem(name)) {
            r.Store(*element, context);
        } else {
            r.Reset();
        }
    }
}

void RemoveIfEmpty(KXmlNode* child) {
    if (child->Attributes().First() == nullptr && child->GetChildCount() == 0) child->Delete();
}

}  // namespace

void KPluginControllers::PrepareLoad(bool fromPresetFile) {
    if (!(fromPresetFile && doNotLoadFromPresets)) {
        for (const auto& c : controllers_) c->Reset();
    }
    for (const auto& n : noteControllers_) n->Reset();
}

void KPluginControllers::Store(KXmlNode& node, const KStoreContext& context, bool fromPresetFile) {
    const bool storing = context.IsStoring();
    kstore::Flag(node, context, KXmlName("NoteControllersEnabled"), noteControllersEnabled, false);
    const bool keepControllers = !storing && fromPresetFile && doNotLoadFromPresets;
    if (keepControllers) {
        for (const auto& c : controllers_) c->ResolveTarget();
    } else {
        kstore::Flag(node, context, KXmlName("ControllersEnabled"), controllersEnabled, true);
        if (!controllers_.empty()) {
            KXmlNode* list = node.GetOrAddSubItem(KString("Controllers"));
            StoreList(*list, context, controllers_, "Controller");
            kstore::Flag(*list, context, KXmlName("DoNotLoadFromPresets"), doNotLoadFromPresets, false);
            kstore::Flag(*list, context, KXmlName("SingleChannel"), singleChannel, true);
            RemoveIfEmpty(list);
        }
    }
    if (!noteControllers_.empty()) {
        KXmlNode* list = node.GetOrAddSubItem(KString("NoteControllers"));
        StoreList(*list, context, noteControllers_, "NoteController");
        RemoveIfEmpty(list);
    }
}

void KPluginControllers::RegisterHostParameters() {
    constexpr uint32_t kCode = 73;
    const KString controllers("MIDI controllers");
    const std::size_t count = std::min<std::size_t>(controllers_.size(), kHostRecords);
    for (std::size_t i = 0; i < count; ++i) {
        KMIDIController& c = *controllers_[i];
        owner_.RegisterHostParameter(c.Enabled(), controllers, kCode, 0, true);
        owner_.RegisterHostParameter(c.Value(), controllers, kCode, 0, true);
        owner_.RegisterHostParameter(c.MaxValue(), controllers, kCode, 0, true);
        owner_.RegisterHostParameter(c.Range(), controllers, kCode, 0, true);
        owner_.RegisterHostParameter(c.Invert(), controllers, kCode, 0, true);
        owner_.RegisterHostParameter(c.Controller(), controllers, 121100, 0, true);
    }
    const KString notes("MIDI note controllers");
    const std::size_t noteCount = std::min<std::size_t>(noteControllers_.size(), kHostRecords);
    for (std::size_t i = 0; i < noteCount; ++i) {
        KNoteController& n = *noteControllers_[i];
        owner_.RegisterHostParameter(n.Enabled(), notes, kCode, 0, true);
        owner_.RegisterHostParameter(n.Value(), notes, kCode, 0, true);
        owner_.RegisterHostParameter(n.MaxValue(), notes, kCode, 0, true);
        owner_.RegisterHostParameter(n.Shift(), notes, 110000, 0, true);
    }
}
