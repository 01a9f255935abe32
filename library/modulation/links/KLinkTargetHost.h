#pragma once
// What a parameter link needs of the plug-in whose parameter it drives: the
// host parameter table that its target index points into, and the lookup of
// a stored identifier in that table (exact identifier first, then older
// names and a similarity match). The plug-in's side (or the section that
// owns the links, on the plug-in's behalf) implements it.
#include <atomic>
#include <cstdint>

#include "core/text/strings/KString.h"

class KParameter;

class KLinkTargetHost {
public:
    virtual int32_t GetHostParameterCount() const = 0;
    // The parameter of row index, 0 .. count - 1.
    virtual KParameter* GetHostParameter(int32_t index) const = 0;
    // The same for any index, null outside 0 .. count - 1: one call where a
    // link looks its target up every block (a meter's).
    virtual KParameter* FindHostParameter(int32_t index) const {
        return index >= 0 && index < GetHostParameterCount() ? GetHostParameter(index) : nullptr;
    }
    // A count that changes whenever the rows change, so that a link may keep
    // its target between lookups; null: the link looks its target up each
    // time.
    virtual const std::atomic<uint64_t>* HostTableGeneration() const { return nullptr; }
    // The row of a stored identifier, or -1. When the parameter was found
    // only through an older form and nameToUpdate is given, that text is
    // replaced by the identifier of the parameter found.
    virtual int32_t ResolveParameterName(const KString& name, KString* nameToUpdate) = 0;

protected:
    ~KLinkTargetHost() = default;
};
