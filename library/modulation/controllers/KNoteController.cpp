#include "modulation/controllers/KNoteController.h"

#include <algorithm>
#include <cmath>

#include "core/containers/KKeywordTable.h"
#include "core/math/KLogFrequency.h"
#include "dsp/support/StoreAttributes.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlName.h"
#include "io/xml/KXmlNode.h"
#include "modulation/controllers/ControllerStoreSupport.h"

using controllerstore::Numbered;

namespace {

const char* const kNoteModeNames[KNoteController::kModeCount] = {
    "Key",    "Key (in octave)",      "Linear",   "Logarithmic",   "On/Off",        "On/Off (all octaves)",
    "Switch", "Switch (all octaves)", "Velocity", "Velocity (on)", "Velocity (off)"};
constexpr KKeywordTable<KNoteController::kModeCount> kNoteModes(kNoteModeNames);

double Frequency(double semitonesFromA4) { return 440.0 * std::exp2(semitonesFromA4 / 12.0); }

}  // namespace

KNoteController::KNoteController(KAudioPluginBase& owner, int32_t index) : owner_(owner) {
    const int32_t n = index + 1;
    enabled_.Define(nullptr, Numbered(n, "Enabled"), KString("~"), KString(), false, 0, false);
    controllerstore::DefineUnit(value_, n, "Value", 0.0);
    controllerstore::DefineUnit(maxValue_, n, "MaxValue", 1.0);
    shift_.Define(nullptr, Numbered(n, "Shift"), KString("~"), KString(), 0);
    value_.Bind(&owner_, &target_);
    maxValue_.Bind(&owner_, &target_);
}

const char* KNoteController::ModeName(int32_t m) { return m >= 0 && m < kModeCount ? kNoteModeNames[m] : ""; }

void KNoteController::Reset() {
    target_ = -1;
    parameterName_ = KString();
    enabled_.Set(false);
    value_.Value().Set(0.0);
    maxValue_.Value().Set(1.0);
    value_.SyncProcessingValue();
    maxValue_.SyncProcessingValue();
    shift_.Value().Set(std::clamp(shift_.Value().GetDefault(), -48, 48));
    mode = kDefaultMode;
    channel = 0;
    note = kDefaultNote;
    noteMin = 0;
    noteMax = 127;
    fonr = false;
}

bool KNoteController::MapNote(int32_t key, double bend, double& out) const {
    if (!fonr && (key < noteMin || key > noteMax)) return false;
    const bool emptyRange = noteMax == noteMin;
    double p = 0.0;
    if (mode == static_cast<int32_t>(KNoteControllerMode::KeyInOctave)) {
        p = std::clamp(static_cast<double>(((key % 12) + 12) % 12) / 11.0, 0.0, 1.0);
    } else if (mode == static_cast<int32_t>(KNoteControllerMode::Key) || emptyRange) {
        // An empty range has no inside: the keys from it up are at its top.
        p = emptyRange ? (key >= noteMin ? 1.0 : 0.0)
                       : std::clamp(static_cast<double>(key - noteMin) / (noteMax - noteMin), 0.0, 1.0);
    } else {
        const bool logarithmic = mode == static_cast<int32_t>(KNoteControllerMode::Logarithmic);
        const double f = Frequency(key + shift_.Value().Get() + bend - 69.0);
        if (noteMin == 0 && noteMax == 127) {
            p = logarithmic ? std::log10(f) / 3.0 - kLog10Of20 / 3.0 : (f - 20.0) / (20000.0 - 20.0);
        } else {
            const double lo = Frequency(noteMin - 69.0);
            const double hi = Frequency(noteMax - 69.0);
            p = logarithmic ? (std::log10(f) - std::log10(lo)) / (std::log10(hi) - std::log10(lo))
                            : (f - lo) / (hi - lo);
            p = std::clamp(p, 0.0, 1.0);
        }
    }
    const double low = value_.Value().Get();
    const double high = maxValue_.Value().Get();
    const double v = low + (high - low) * p;
    out = std::isnan(v) ? low : std::clamp(v, 0.0, 1.0);
    return true;
}

void KNoteController::Store(KXmlNode& node, const KStoreContext& context) {
    const bool storing = context.IsStoring();
    if (!controllerstore::StoreHead(node, context, enabled_, parameterName_, value_, maxValue_)) {
        Reset();
        return;
    }
    shift_.StoreAs(node, context, KString("Shift"), 0);
    const KXmlName modeKey("Mode");
    if (storing) {
        KVariant v;
        v.SetText(KString::FromLatin1(ModeName(mode)));
        node.SetAttribute(modeKey, v);
    } else {
        mode = kDefaultMode;
        if (node.HasAttribute(modeKey)) mode = std::max(0, kNoteModes.IndexOf(node.GetAttribute().GetString()));
        const KXmlName logarithmic("Logarithmic");
        if (node.HasAttribute(logarithmic)) {
            mode = node.GetAttribute().GetBool() != 0 ? static_cast<int32_t>(KNoteControllerMode::Logarithmic)
                                                      : static_cast<int32_t>(KNoteControllerMode::Linear);
        }
    }
    kstore::Integer(node, context, KXmlName("Channel"), channel, 0);
    kstore::Integer(node, context, KXmlName("Note"), note, kDefaultNote);
    kstore::Integer(node, context, KXmlName("NoteMin"), noteMin, 0);
    kstore::Integer(node, context, KXmlName("NoteMax"), noteMax, 127);
    kstore::Flag(node, context, KXmlName("FONR"), fonr, false);
    if (!storing) target_ = controllerstore::Resolve(owner_, parameterName_);
}
