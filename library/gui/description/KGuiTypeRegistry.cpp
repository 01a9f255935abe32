#include "gui/description/KGuiTypeRegistry.h"

#include "core/text/comparison/KNameHash.h"
#include "io/xml/KXmlNode.h"
#include "plugin/values/base/KValue.h"

#include <mutex>

KGuiTypeRegistry::KGuiTypeRegistry() {
    RegisterBuiltInElements(*this);
    RegisterBuiltInValueTypes(*this);
}

uint32_t KGuiTypeRegistry::HashName(const KString& name) { return ComputeNameHash(name); }

void KGuiTypeRegistry::AddElement(std::unique_ptr<KGuiElementFactory> factory) {
    const int32_t bucket = ElementBucketOf(factory->GetName());
    Add(elements_[bucket], std::move(factory));
    ++elementCount_;
}

void KGuiTypeRegistry::AddValue(std::unique_ptr<KGuiValueFactory> factory) {
    const int32_t bucket = ValueBucketOf(factory->GetName());
    Add(values_[bucket], std::move(factory));
    ++valueCount_;
}

const KGuiElementFactory* KGuiTypeRegistry::FindElement(const KString& name) const {
    return Search(elements_[ElementBucketOf(name)], name);
}

const KGuiElementFactory* KGuiTypeRegistry::Find(const KXmlNode& node) const { return FindElement(node.GetName()); }

const KGuiValueFactory* KGuiTypeRegistry::FindValue(const KString& name) const {
    return Search(values_[ValueBucketOf(name)], name);
}

std::unique_ptr<KValue> KGuiTypeRegistry::CreateValue(KXmlNode& node) const {
    const KString type = node.GetRequiredAttribute(KXmlName("type")).GetString();
    const KGuiValueFactory* factory = FindValue(type);
    return factory ? factory->Create(node) : nullptr;
}

KGuiTypeRegistry& GetGuiTypeRegistry() {
    // Lives until the process ends: controls of any module may look names up
    // while the framework's globals go down, and the tables hold nothing else.
    static std::once_flag once;
    static std::unique_ptr<KGuiTypeRegistry> registry;
    std::call_once(once, [] { registry = std::make_unique<KGuiTypeRegistry>(); });
    return *registry;
}
