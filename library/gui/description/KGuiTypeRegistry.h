#pragma once
// The GUI description's type registry: the names of the description
// language mapped to their factories. Two tables: the element handlers (32
// buckets; each builds a layout or a control below a parent control) and
// the typed variables (8 buckets; each builds a value object from a node).
// A name's bucket is the low bits of its name hash (the one every XML name
// carries, A-Z lowered); each bucket is kept sorted by name without regard
// to case and searched by halving.
//
// There is one registry in the process, built with the built-in names on the
// first GetGuiTypeRegistry call (from whichever thread comes first) and only
// read afterwards.
#include "core/containers/KSortedArray.h"
#include "core/text/strings/KString.h"

#include <cstdint>
#include <memory>
#include <vector>

class KControl;
class KValue;
class KXmlNode;

class KGuiTypeFactory {
public:
    explicit KGuiTypeFactory(const KString& name) : name_(name) {}
    virtual ~KGuiTypeFactory() = default;
    KGuiTypeFactory(const KGuiTypeFactory&) = delete;
    KGuiTypeFactory& operator=(const KGuiTypeFactory&) = delete;
    const KString& GetName() const { return name_; }

private:
    KString name_;
};

// Builds what an element names. placeInLayout: the element stands inside a
// layout element, so a control joins the parent's last layout.
class KGuiElementFactory : public KGuiTypeFactory {
public:
    using KGuiTypeFactory::KGuiTypeFactory;
    virtual void Create(KControl* parent, KXmlNode& node, bool placeInLayout) const = 0;
};

// A new value object read from the node; the caller owns it.
class KGuiValueFactory : public KGuiTypeFactory {
public:
    using KGuiTypeFactory::KGuiTypeFactory;
    virtual std::unique_ptr<KValue> Create(KXmlNode& node) const = 0;
};

class KGuiTypeRegistry {
public:
    static constexpr int32_t kElementBuckets = 32;
    static constexpr int32_t kValueBuckets = 8;
    template <typename F>
    using Bucket = std::vector<std::unique_ptr<F>>;

    // With the built-in names.
    KGuiTypeRegistry();
    // Empty (for callers that fill a registry of their own).
    struct Empty {};
    explicit KGuiTypeRegistry(Empty) {}
    KGuiTypeRegistry(const KGuiTypeRegistry&) = delete;
    KGuiTypeRegistry& operator=(const KGuiTypeRegistry&) = delete;

    static uint32_t HashName(const KString& name);
    static int32_t ElementBucketOf(const KString& name) { return static_cast<int32_t>(HashName(name) & 31u); }
    static int32_t ValueBucketOf(const KString& name) { return static_cast<int32_t>(HashName(name) & 7u); }

    // Inserts the factory at its sorted place in the bucket (in front of an
    // entry of an equal name) and returns that index.
    template <typename F>
    static int32_t Add(Bucket<F>& bucket, std::unique_ptr<F> factory);
    // The insertion index for name between entries low and high (inclusive)
    // of a sorted bucket; with afterEqual the upper of two neighbours. -1
    // for an empty range.
    template <typename F>
    static int32_t FindInsertPosition(int32_t low, int32_t high, const Bucket<F>& bucket, const KString& name,
                                      bool afterEqual);

    void AddElement(std::unique_ptr<KGuiElementFactory> factory);
    void AddValue(std::unique_ptr<KGuiValueFactory> factory);

    // The element handler of the node's name (or of a name), or null.
    const KGuiElementFactory* Find(const KXmlNode& node) const;
    const KGuiElementFactory* FindElement(const KString& name) const;
    const KGuiValueFactory* FindValue(const KString& name) const;
    // The value the node's "type" names, or null for an unknown type. A node
    // without "type" throws "Could not find required attribute (type).".
    std::unique_ptr<KValue> CreateValue(KXmlNode& node) const;

    int32_t ElementCount() const { return elementCount_; }
    int32_t ValueCount() const { return valueCount_; }
    const Bucket<KGuiElementFactory>& ElementBucket(int32_t index) const {
        return elements_[static_cast<size_t>(index)];
    }
    const Bucket<KGuiValueFactory>& ValueBucket(int32_t index) const { return values_[static_cast<size_t>(index)]; }

private:
    template <typename F>
    static const F* Search(const Bucket<F>& bucket, const KString& name);
    Bucket<KGuiElementFactory> elements_[kElementBuckets];
    Bucket<KGuiValueFactory> values_[kValueBuckets];
    int32_t elementCount_ = 0;
    int32_t valueCount_ = 0;
};

// The process's registry, built on the first call (at most once, also when
// several threads ask at the same time; a failed build is tried again by the
// next call).
KGuiTypeRegistry& GetGuiTypeRegistry();

// The built-in names (KGuiElementHandlers.cpp, KGuiValueTypes.cpp).
void RegisterBuiltInElements(KGuiTypeRegistry& registry);
void RegisterBuiltInValueTypes(KGuiTypeRegistry& registry);
// The list, tree, selector, menu bar, scroll bar and scroller names
// (KListElementHandlers.cpp).
void RegisterListAndMenuElements(KGuiTypeRegistry& registry);

// ---- templates

namespace kguitype {
inline int32_t Compare(const KString& a, const KString& b) { return a.CompareNoCase(0, b); }
}  // namespace kguitype

template <typename F>
int32_t KGuiTypeRegistry::FindInsertPosition(int32_t a, int32_t b, const Bucket<F>& bucket, const KString& name,
                                             bool afterEqual) {
    return kcontainer::FindInsertPosition(
        a, b, [&](int32_t i) { return kguitype::Compare(bucket[static_cast<size_t>(i)]->GetName(), name); },
        afterEqual);
}

template <typename F>
int32_t KGuiTypeRegistry::Add(Bucket<F>& bucket, std::unique_ptr<F> factory) {
    const int32_t n = static_cast<int32_t>(bucket.size());
    const KString name = factory->GetName();
    int32_t position = n;
    if (n <= 7) {
        for (int32_t i = 0; i < n; ++i)
            if (kguitype::Compare(bucket[static_cast<size_t>(i)]->GetName(), name) >= 0) {
                position = i;
                break;
            }
    } else if (kguitype::Compare(bucket.back()->GetName(), name) > 0) {
        position = FindInsertPosition(0, n - 1, bucket, name, true);
    }
    bucket.insert(bucket.begin() + position, std::move(factory));
    return position;
}

template <typename F>
const F* KGuiTypeRegistry::Search(const Bucket<F>& bucket, const KString& name) {
    size_t low = 0;
    size_t high = bucket.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        const int32_t order = kguitype::Compare(bucket[mid]->GetName(), name);
        if (order == 0) return bucket[mid].get();
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}
