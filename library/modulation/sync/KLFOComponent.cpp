#include "modulation/sync/KLFOComponent.h"

#include <algorithm>
#include <cmath>

#include "dsp/support/StoreAttributes.h"
#include "io/xml/KXmlNode.h"

namespace {

const char* const kFirstLengths[KLFOComponent::kLengthCount] = {
    "128", "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
const char* const kSecondLengths[KLFOComponent::kLengthCount] = {"64",     "32",     "16",     "8",       "4",
                                                                 "2",      "1",      "1 / 2",  "1 / 4",   "1 / 8",
                                                                 "1 / 16", "1 / 32", "1 / 64", "1 / 128", "1 / 256"};
const char* const kTypes[4] = {"Straight", "Triplets", "Dotted", "Tuplets"};
constexpr double kTypeFactors[4] = {1.0, 1.5, 4.0 / 3.0, 1.25};

const char* const kLengthHelp = "<name>Length</name> defines the note length to be used.";
const char* const kTypeHelp =
    "<name>Type</name> defines the note type, such as straight notes or triplets, to be used. Together the "
    "<reference>Length</reference> and <reference>Type</reference> determine the actual time/delay. "
    "<p><example>Example: '1/4 Straight' at 120 bpm = a delay of 500 ms, '1/4 Triplet' at 160 bpm = a delay of "
    "281.25 ms.</example>";
const char* const kPhaseHelp = "<name>Phase</name> defines the phase offset of the to-host synchronization.";
const char* const kModifyHelp =
    "<name>Modify</name> lets you change the sync time, so that it may not be accurate anymore. This can be very "
    "musical, since a little inaccuracy is generally quite natural.";
const char* const kCountHelp =
    "<name>Count</name> defines the number of the units, hence multiplies of the sync length.";

KString WithSuffix(const char* base, const KString& suffix) {
    KString s = KString::FromLatin1(base);
    s.Append(suffix);
    return s;
}

void SetContinuous(KParameterDoubleOf<KValueDouble>& p, double lo, double hi, double value) {
    KValueDouble& v = p.Value();
    v.SetRangeAndDefault(lo, hi, value);
    v.SetIncrements((hi - lo) * 0.00025, (hi - lo) * 0.0025);
}

// A continuous setting against its default, read back limited to its range
// (NaN gives the default), with the processing value following.
void StoreLimited(KXmlNode& node, const KStoreContext& context, const KXmlName& key,
                  KParameterDoubleOf<KValueDouble>& p, double defaultValue) {
    double value = p.Value().Get();
    kstore::Double(node, context, key, value, defaultValue);
    if (context.IsStoring()) return;
    p.Value().Set(std::isnan(value) ? defaultValue : std::clamp(value, p.Value().GetMin(), p.Value().GetMax()));
    p.SyncProcessingValue();
}

}  // namespace

KLFOComponent::KLFOComponent(uint8_t options)
    : options_(options),
      length_((options & kSecondLengthTable) != 0 ? kSecondLengths : kFirstLengths, kLengthCount),
      type_(kTypes, 4) {}

void KLFOComponent::DefineParameters(KParameterOwner* owner) {
    DefineSyncGroup(owner);
    const int32_t optional = (HasPhase() ? 1 : 0) + (HasCount() ? 1 : 0) + (HasModify() ? 1 : 0);
    Head().Hints().layout = static_cast<uint8_t>(optional % 2 == 1 ? 3 : 2);
    const KString& suffix = GetSuffix();
    length_.Define(owner, KString("Length"), WithSuffix("synclength__", suffix), KString::FromLatin1(kLengthHelp),
                   kDefaultLengthIndex);
    type_.Define(owner, KString("Type"), WithSuffix("synctype", suffix), KString::FromLatin1(kTypeHelp), 0);
    if (HasPhase()) {
        SetContinuous(phase_, 0.0, 1.0, 0.25);
        phase_.Define(owner, KString("Phase"), WithSuffix("syncphase", suffix), KString::FromLatin1(kPhaseHelp));
        phase_.Value().SetCentre(0.0);
    }
    if (HasModify()) {
        SetContinuous(modify_, 0.5, 1.5, 1.0);
        modify_.Define(owner, KString("Modify"), WithSuffix("syncmodify", suffix), KString::FromLatin1(kModifyHelp));
        modify_.Value().SetCentre(0.5);
        modify_.SetStamp(110300);
    }
    if (HasCount()) {
        count_.Define(owner, KString("Count"), WithSuffix("synccount", suffix), KString::FromLatin1(kCountHelp), 1);
        count_.SetStamp((options_ & kHasCount) != 0 ? 110300 : 160900);
    }
}

void KLFOComponent::Update() {
    const int32_t index = std::clamp(length_.Value().Get(), 0, kLengthCount - 1);
    double rate = std::ldexp(1.0, index - kStoredLengthOrigin);
    const int32_t type = type_.Value().Get();
    if (type >= 1 && type <= 3) rate *= kTypeFactors[type];
    if (HasCount()) rate /= std::clamp(count_.Value().Get(), 1, 64);
    if (HasModify()) {
        const double modify = modify_.GetProcessingValue();
        rate /= std::isnan(modify) ? 1.0 : std::clamp(modify, 0.5, 1.5);
    }
    rate_ = rate;
    SetSyncLength(1.0 / rate);
}

double KLFOComponent::GetPhaseOffset() const { return HasPhase() ? phase_.GetProcessingValue() : 0.0; }

void KLFOComponent::GetSyncIncrement(const KTransportInfo& transport, double& phase, double& increment,
                                     double sampleRate) const {
    if (!Head().IsOpen() || transport.tempo < 0.0 || !(sampleRate > 0.0)) return;
    increment = rate_ * transport.tempo / (sampleRate * 240.0);
    if (transport.position >= 0.0) phase = transport.position * 0.25 * rate_ + GetPhaseOffset();
}

void KLFOComponent::Store(KXmlNode& node, const KStoreContext& context) {
    const bool writing = context.IsStoring();
    bool on = Head().IsOpen();
    kstore::Flag(node, context, KXmlName("Enabled"), on, false);
    if (!writing) Head().SetOpen(on);

    int32_t length = length_.Value().Get() - kStoredLengthOrigin;
    kstore::Integer(node, context, KXmlName("Length"), length, 0);
    if (!writing)
        length_.Value().Set(std::clamp(length, -kStoredLengthOrigin, kLengthCount - 1 - kStoredLengthOrigin) +
                            kStoredLengthOrigin);

    int32_t type = type_.Value().Get();
    kstore::Integer(node, context, KXmlName("Type"), type, 0);
    if (!writing) type_.Value().Set(std::clamp(type, 0, 3));

    if (HasPhase()) StoreLimited(node, context, KXmlName("Phase"), phase_, 0.25);
    if (HasCount()) {
        int32_t count = count_.Value().Get();
        kstore::Integer(node, context, KXmlName("Count"), count, 1);
        if (!writing) count_.Value().Set(std::clamp(count, 1, 64));
    }
    if (HasModify()) StoreLimited(node, context, KXmlName("Modify"), modify_, 1.0);
    if (!writing) Update();
}
