#pragma once
// The text rules of host parameter names: how a row's interned name
// ("Follower 1 - Attack") is shown to a host ("Attack (Follower 1)"), how a
// name is cut into words and how two word lists are scored for similarity,
// and the rewrites that carry names stored by older versions over to the
// present ones. Plain functions on texts; the host table applies them.
#include "core/text/strings/KString.h"

#include <cstdint>
#include <vector>

namespace hostnames {

// "a - b - c" shown as "c (a - b)"; a name without " - " unchanged.
KString ShortHostName(const KString& name);
// A child row's name with its last part replaced by the parameter's own
// custom name and every " - " turned into one blank ("Module - Mix" with
// "Cutoff" gives "Module Cutoff").
KString ChildCustomHostName(const KString& name, const KString& custom);

// Maximal runs of ASCII letters and digits; with joinNumbers a word takes
// the following all-digit runs that are not directly followed by a letter,
// each after one blank ("Band  1" gives "Band 1").
void SplitNameWords(const KString& text, bool joinNumbers, std::vector<KString>& words);
// The similarity of a stored name's words a to a row's words b: near the
// largest 32-bit number when one list is contained in the other, else a sum
// that rewards runs of equal words (16384 k^2) and common word starts. Words
// compare without regard to ASCII case and accents.
int32_t NameSimilarity(const std::vector<KString>& a, const std::vector<KString>& b);

// Every "(text)" moved to the start of its word: "Attack (Fast)" becomes
// "Fast Attack". Answers whether anything moved.
bool MoveBracketsToWordStart(KString& name);
// The older section names: "Equalizer band" to "EQ", " - Velocity max" to
// " - Enable", brackets moved, and the MIDI controller prefixes shortened.
void ApplySectionRenames(KString& name);
// The older multiparameter and modulator names: "MultiParameter " to
// "Param " (with the section prefix), "LFO n - x" to "Modulators - Mod n - x"
// with "Value", "MaxValue" and "Range" becoming the first parameter's.
void ApplyModulatorRenames(KString& name);
// The dynamics engine's band EQ rows before they had their group: "EQ n - x"
// (at the start or behind " - ", not behind a follower's name) becomes
// "Eq - EQ n - x"; answers whether the name changed.
bool ApplyBandEqGroupRename(KString& name);
// "MultiParameters - Param n - Value" and the like to the first parameter's
// "Parameter 1 Value"; answers whether the name changed.
bool ApplyMultiParameterValueRename(KString& name);

}  // namespace hostnames
