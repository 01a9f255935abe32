#pragma once
// The GUI description's type registry: the factories of element handlers
// (32 buckets) and of typed variables (8 buckets), found by name without
// regard to ASCII case. A name's bucket comes from a hash of its code units
// with A-Z lowered; each bucket is sorted by name for a binary search.
#include "core/text/KString.h"

#include <cstdint>
#include <functional>
#include <vector>

class KXmlNode;

struct KGuiTypeFactory {
    KString name;
    // Makes the object an element (or a typed variable) of the description describes.
    std::function<void*(KXmlNode& node)> create;
};

class KGuiTypeRegistry {
public:
    static constexpr int32_t kHandlerBuckets = 32;
    static constexpr int32_t kVariableBuckets = 8;

    // The hash of a name before its bucket is taken.
    static uint32_t HashName(const KString& name);

    void Add(const KGuiTypeFactory& factory);
    void AddVariable(const KGuiTypeFactory& factory);
    // The element handler of a name, or null.
    const KGuiTypeFactory* Find(const KString& name) const;
    // The typed variable made from the node's "type", or null.
    void* CreateVariable(KXmlNode& node) const;

private:
    static void Insert(std::vector<KGuiTypeFactory>& bucket, const KGuiTypeFactory& factory);
    static const KGuiTypeFactory* Search(const std::vector<KGuiTypeFactory>& bucket, const KString& name);
    std::vector<KGuiTypeFactory> handlers_[kHandlerBuckets];
    std::vector<KGuiTypeFactory> variables_[kVariableBuckets];
};
