#include "gui/description/KGuiTypeRegistry.h"

#include "io/xml/KXmlNode.h"

#include <algorithm>

uint32_t KGuiTypeRegistry::HashName(const KString& name) {
    uint32_t h = 0;
    for (int32_t i = 0; i < name.Length(); ++i) {
        uint32_t unit = name[i];
        if (unit >= 'A' && unit <= 'Z') unit += 32;
        h = (h + unit) * 1025u;
        h ^= h >> 6;
    }
    return h * 9u;
}

void KGuiTypeRegistry::Insert(std::vector<KGuiTypeFactory>& bucket, const KGuiTypeFactory& factory) {
    auto at = std::lower_bound(
        bucket.begin(), bucket.end(), factory,
        [](const KGuiTypeFactory& a, const KGuiTypeFactory& b) { return a.name.CompareNoCase(0, b.name) < 0; });
    bucket.insert(at, factory);
}

const KGuiTypeFactory* KGuiTypeRegistry::Search(const std::vector<KGuiTypeFactory>& bucket, const KString& name) {
    size_t low = 0;
    size_t high = bucket.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        const int32_t order = bucket[mid].name.CompareNoCase(0, name);
        if (order == 0 && bucket[mid].name.Length() == name.Length()) return &bucket[mid];
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

void KGuiTypeRegistry::Add(const KGuiTypeFactory& factory) {
    const uint32_t h = HashName(factory.name);
    Insert(handlers_[(h ^ (h >> 11)) & 31], factory);
}

void KGuiTypeRegistry::AddVariable(const KGuiTypeFactory& factory) {
    const uint32_t h = HashName(factory.name);
    Insert(variables_[(h ^ (h >> 11)) & 7], factory);
}

const KGuiTypeFactory* KGuiTypeRegistry::Find(const KString& name) const {
    const uint32_t h = HashName(name);
    return Search(handlers_[(h ^ (h >> 11)) & 31], name);
}

void* KGuiTypeRegistry::CreateVariable(KXmlNode& node) const {
    KString type;
    node.GetAttributeText(type, KXmlName("type"), KString());
    const uint32_t h = HashName(type);
    const KGuiTypeFactory* factory = Search(variables_[(h ^ (h >> 11)) & 7], type);
    return factory && factory->create ? factory->create(node) : nullptr;
}
