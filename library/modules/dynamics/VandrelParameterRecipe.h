#pragma once
// The steps every continuous parameter of the dynamics engine is defined by:
// range and default (KValueDouble::SetRangeAndDefault, which recomputes the
// step as a 4000th of the range), then the definition and the short name.
// Kept in one place so the panels of the engine cannot drift apart.
#include "core/text/formatting/KNamedTexts.h"
#include "plugin/parameters/kinds/KParameterDouble.h"

namespace vandrel {

inline void DefineContinuous(KParameterOwner* owner, KParameterDouble& p, const char* name, const char* key,
                             const KString& help, const char* shortName = nullptr) {
    p.Define(owner, KString::FromLatin1(name), KString::FromLatin1(key), help);
    if (shortName != nullptr) p.SetShortName(KString::FromLatin1(shortName));
}

// The key or name with the unit number appended ("Attack" + 1 = "Attack1").
inline KString Numbered(const char* base, int32_t number) {
    KString s = KString::FromLatin1(base);
    s.Append(KString::FromInteger(number));
    return s;
}

// A constant text of the engine (a literal, or a table of literals): every
// instance borrows it where a copy each made the help texts a large share of
// an instance's heap.
inline KString Text(const char* text) {
    KString s;
    s.SetLiteral(text);
    return s;
}
// A help key with the template variables replaced.
inline KString HelpKey(const char* key) { return ReplaceTemplateVariables(KString::FromLatin1(key)); }
// A parameter whose change needs no recomputation of its owner.
inline void NoRecompute(KParameter& p) { p.SetFlagA(KParameterBase::kMarksOwnerChanged, false); }

}  // namespace vandrel
