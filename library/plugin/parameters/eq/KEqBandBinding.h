#pragma once
// What the EQs' band parameter holders share when they define and bind their
// members: the member names of a band, the finishing touches of a definition
// (short name, version, Public and the host-change mode) and the re-binding
// of a member to a band record's field and its applied copy.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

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
// Written into one buffer and copied once (some 2,000 names an instance);
// a name too long for the buffer takes the general road.
inline KString BandMemberName(const char* name, int32_t n) {
    const std::size_t length = std::strlen(name);
    char text[64];
    if (length + 13 > sizeof(text)) {
        KString s = KString::FromLatin1(name);
        s.Append(KString(" "));
        s.Append(KString::FromInteger(n));
        return s;
    }
    std::memcpy(text, name, length);
    text[length] = ' ';
    char* const end = std::to_chars(text + length + 1, text + sizeof(text), n).ptr;
    return KString::FromLatin1(std::string_view(text, static_cast<std::size_t>(end - text)));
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
