#pragma once
// What the EQs' band parameter holders share when they define and bind their
// members: the member names of a band, the finishing touches of a definition
// (short name, version, Public and the host-change mode) and the re-binding
// of a member to a band record's field and its applied copy.
#include <cstdint>

#include "plugin/parameters/base/KParameter.h"
#include "plugin/parameters/kinds/KParameterDouble.h"

namespace keqbinding {

// How host changes are applied: sample-accurately (Interpolated) or at once
// (Immediate).
enum class HostChange : int32_t {
    None = 0,
    Interpolated = 1,
    Immediate = 2,
};

// shortName is a constant text (a literal), which the short name borrows:
// thousands of band members would otherwise take a heap copy each.
inline void Finish(KParameter& p, const char* shortName, uint32_t version, bool isPublic, HostChange change) {
    KString borrowed;
    borrowed.SetLiteral(shortName);
    p.SetShortName(borrowed);
    p.SetStamp(version);
    const uint8_t mode = static_cast<uint8_t>(change);
    const uint8_t cleared = static_cast<uint8_t>(
        p.GetFlagsA() & ~(KParameterBase::kSplitsBlock | KParameterBase::kDiscrete | KParameterBase::kPublic));
    p.SetFlagsA(static_cast<uint8_t>(cleared | mode | (isPublic ? KParameterBase::kPublic : 0)));
}

// The name of a member of band n (from 1): name, a space and n.
inline KString BandMemberName(const char* name, int32_t n) {
    KString suffix(" ");
    suffix.Append(KString::FromInteger(n));
    KString s = KString::FromLatin1(name);
    s.Append(suffix);
    return s;
}

// The group of band index (from 0) under prefix: "EQ 3", or "Follower 1 - EQ 3".
inline KString BandGroupName(const KString& prefix, int32_t index) {
    KString band("EQ ");
    band.Append(KString::FromInteger(index + 1));
    return prefix.IsEmpty() ? band : JoinWithDash(prefix, band);
}

// Points the value at value and the processing value at processing; a
// value pointer that changes is marked changed.
template <class P>
void Rebind(P& parameter, double* value, double* processing) {
    if (parameter.DoubleValue().ValuePointer() != value) {
        parameter.DoubleValue().BindValue(value);
        parameter.DoubleValue().MarkChanged();
    }
    if (parameter.ProcessingPointer() != processing) parameter.BindProcessing(processing);
}

}  // namespace keqbinding
