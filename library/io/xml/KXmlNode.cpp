#include "io/xml/KXmlNode.h"

#include "core/errors/KException.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/files/filters/KSearchQuery.h"
#include "io/streams/KMemoryStream.h"
#include "io/xml/KXmlPool.h"
#include "io/xml/KXmlText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// ---- lists and lifetime

void KXmlNodeList::Remove(KXmlNode* child, bool detachOnly) noexcept {
    if (child == nullptr) return;
    // Caches up the path (HasSubItemRecursive fills every level) may point
    // at the child or into its subtree.
    child->ClearAncestorCaches();
    if (child->previous_ != nullptr)
        child->previous_->next_ = child->next_;
    else
        first = child->next_;
    if (child->next_ != nullptr)
        child->next_->previous_ = child->previous_;
    else
        last = child->previous_;
    child->previous_ = child->next_ = nullptr;
    child->parent_ = nullptr;
    --count;
    if (!detachOnly) KXmlNode::Destroy(child);
}

void FreeXmlNodeChain(KXmlNodeList& list, bool detachOnly) noexcept {
    KXmlNode* node = list.first;
    if (node != nullptr) node->ClearAncestorCaches();
    list.first = list.last = nullptr;
    list.count = 0;
    while (node != nullptr) {
        KXmlNode* next = node->next_;
        node->previous_ = node->next_ = nullptr;
        node->parent_ = nullptr;
        if (!detachOnly) KXmlNode::Destroy(node);
        node = next;
    }
}

KXmlNode::KXmlNode() = default;

KXmlNode::KXmlNode(const KStringBase& name) : name_(name) {}

KXmlNode::KXmlNode(PoolTag, const KStringBase& name) : name_(name), pooled_(1) {}

KXmlNode::~KXmlNode() { FreeXmlNodeChain(children_, false); }

KXmlNode* KXmlNode::New(const KStringBase& name) {
    void* memory = AllocateXmlNode();
    try {
        return new (memory) KXmlNode(PoolTag{}, name);
    } catch (...) {
        FreeXmlNode(memory);
        throw;
    }
}

void KXmlNode::Destroy(KXmlNode* node) noexcept {
    if (node->pooled_) {
        node->~KXmlNode();
        FreeXmlNode(node);
    } else {
        delete node;
    }
}

void KXmlNode::ClearAncestorCaches() noexcept {
    for (KXmlNode* p = parent_; p != nullptr; p = p->parent_) p->cachedSubItem_ = nullptr;
}

void KXmlNode::LinkLast(KXmlNode* child) noexcept {
    child->parent_ = this;
    child->next_ = nullptr;
    child->previous_ = children_.last;
    if (children_.last != nullptr)
        children_.last->next_ = child;
    else
        children_.first = child;
    children_.last = child;
    ++children_.count;
}

std::uint8_t KXmlNode::GetRootFlags() const {
    const KXmlNode* node = this;
    while (node->parent_ != nullptr) node = node->parent_;
    return node->flags_;
}

// ---- attributes

bool KXmlNode::HasAttribute(const KXmlName& name) {
    cachedAttribute_ = attributes_.Find(name);
    return cachedAttribute_ != nullptr;
}

KVariant& KXmlNode::GetAttribute() {
    if (cachedAttribute_ == nullptr)
        throw KException("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.",
                         KException::General);
    return cachedAttribute_->value;
}

const KVariant& KXmlNode::GetRequiredAttribute(const KXmlName& name) const {
    KXmlAttribute* entry = attributes_.Find(name);
    if (entry == nullptr)
        throw KException(KStringFormatter::Format("Could not find required attribute ({0}).", KString(name.Text())),
                         KException::General);
    return entry->value;
}

KString& KXmlNode::GetAttributeText(KString& out, const KXmlName& name, const KString& defaultText) const {
    KXmlAttribute* entry = attributes_.Find(name);
    if (entry != nullptr)
        out = entry->value.GetString();
    else
        out = defaultText;
    return out;
}

void KXmlNode::SetAttribute(const KXmlName& name, const KVariant& value) {
    KXmlAttribute* entry = attributes_.Find(name);
    if (entry != nullptr) {
        entry->value.Assign(value);
        return;
    }
    attributes_.Append(KXmlAttribute::New(name.Text(), value));
}

void KXmlNode::RemoveAttribute(const KXmlName& name) {
    KXmlAttribute* entry = attributes_.Find(name);
    if (entry == nullptr) return;
    if (cachedAttribute_ == entry) cachedAttribute_ = nullptr;
    attributes_.Remove(entry, false);
}

void KXmlNode::ClearAttributes(bool detachOnly) {
    cachedAttribute_ = nullptr;
    if (detachOnly)
        attributes_.DetachAll();
    else
        attributes_.Clear();
}

// ---- sub-items

KXmlNode* KXmlNode::FindSubItem(const KStringBase& name) const {
    for (KXmlNode* child = children_.first; child != nullptr; child = child->next_)
        if (kxml::EqualNoCase(child->name_, name)) return child;
    return nullptr;
}

bool KXmlNode::HasSubItem(const KStringBase& name) {
    cachedSubItem_ = FindSubItem(name);
    return cachedSubItem_ != nullptr;
}

KXmlNode* KXmlNode::FindRecursive(const KStringBase& name) {
    for (KXmlNode* child = children_.first; child != nullptr; child = child->next_) {
        if (kxml::EqualNoCase(child->name_, name)) {
            cachedSubItem_ = child;
            return child;
        }
        if (KXmlNode* hit = child->FindRecursive(name)) {
            cachedSubItem_ = hit;
            return hit;
        }
    }
    return nullptr;
}

bool KXmlNode::HasSubItemRecursive(const KStringBase& name) {
    KXmlNode* hit = FindRecursive(name);
    cachedSubItem_ = hit;
    return hit != nullptr;
}

KXmlNode* KXmlNode::GetSubItem() {
    if (cachedSubItem_ == nullptr)
        throw KException("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.",
                         KException::General);
    return cachedSubItem_;
}

KXmlNode* KXmlNode::GetRequiredSubItem(const KStringBase& name) const {
    KXmlNode* child = FindSubItem(name);
    if (child == nullptr)
        throw KException(KStringFormatter::Format("Could not find required subitem ({0}).", KString(name)),
                         KException::General);
    return child;
}

KXmlNode* KXmlNode::AddSubItem(const KStringBase& name) {
    KXmlNode* child = New(name);
    LinkLast(child);
    return child;
}

KXmlNode* KXmlNode::GetOrAddSubItem(const KStringBase& name) {
    if (KXmlNode* child = FindSubItem(name)) return child;
    return AddSubItem(name);
}

KXmlNode* KXmlNode::FindSubItemWithAttribute(const KStringBase& name, const KStringBase& attributeName,
                                             const KVariant& value) {
    const KXmlName attribute(attributeName);
    for (KXmlNode* child = children_.first; child != nullptr; child = child->next_) {
        if (!kxml::EqualNoCase(child->name_, name)) continue;
        if (child->HasAttribute(attribute) && child->cachedAttribute_->value.Compare(value) == 0) return child;
    }
    return nullptr;
}

KXmlNode* KXmlNode::GetOrAddSubItemWithAttribute(const KStringBase& name, const KStringBase& attributeName,
                                                 const KVariant& value) {
    if (KXmlNode* child = FindSubItemWithAttribute(name, attributeName, value)) return child;
    KXmlNode* child = New(name);
    try {
        child->SetAttribute(KXmlName(attributeName), value);
    } catch (...) {
        Destroy(child);
        throw;
    }
    LinkLast(child);
    return child;
}

KXmlNode* KXmlNode::FindSubItemWithValue(const KStringBase& name, const KStringBase& text) const {
    KVariant wanted;
    wanted.SetText(KString(text));
    for (KXmlNode* child = children_.first; child != nullptr; child = child->next_)
        if (kxml::EqualNoCase(child->name_, name) && child->value_.Compare(wanted) == 0) return child;
    return nullptr;
}

std::int32_t KXmlNode::CountSubItems(const KStringBase& name) const {
    std::int32_t count = 0;
    for (KXmlNode* child = children_.first; child != nullptr; child = child->next_) {
        if (kxml::EqualNoCase(child->name_, name)) ++count;
        count += child->CountSubItems(name);
    }
    return count;
}

std::int32_t KXmlNode::CountMatchingSubItems(const KStringBase& name, const KStringBase& firstAttribute,
                                             const KStringBase& secondAttribute, const KSearchQuery& query) const {
    const KXmlName first(firstAttribute);
    const KXmlName second(secondAttribute);
    const KString empty;
    std::int32_t count = 0;
    KString a, b;
    for (const KXmlNode* child = children_.first; child != nullptr; child = child->next_) {
        count += child->CountMatchingSubItems(name, firstAttribute, secondAttribute, query);
        if (!kxml::EqualNoCase(child->name_, name)) continue;
        child->GetAttributeText(a, first, empty);
        child->GetAttributeText(b, second, empty);
        a.AppendChar(u' ');
        a.Append(b);
        if (query.Matches(a)) ++count;
    }
    return count;
}

void KXmlNode::RemoveSubItems(const KStringBase& name) {
    for (KXmlNode* child = children_.first; child != nullptr;) {
        KXmlNode* next = child->next_;
        if (kxml::EqualNoCase(child->name_, name)) children_.Remove(child, false);
        child = next;
    }
}

void KXmlNode::DeleteSubItems() {
    cachedSubItem_ = nullptr;
    FreeXmlNodeChain(children_, false);
}

void KXmlNode::SortSubItems(const KStringBase& attributeName) {
    if (children_.count < 2) return;
    const KXmlName attribute(attributeName);
    const KString empty;
    KString left, right;
    auto greater = [&](const KXmlNode* a, const KXmlNode* b) {
        a->GetAttributeText(left, attribute, empty);
        b->GetAttributeText(right, attribute, empty);
        return kxml::CompareNoCase(left, right) > 0;
    };
    // Swaps a with its next sibling b.
    auto swap = [&](KXmlNode* a) {
        KXmlNode* b = a->next_;
        KXmlNode* before = a->previous_;
        KXmlNode* after = b->next_;
        if (before != nullptr)
            before->next_ = b;
        else
            children_.first = b;
        if (after != nullptr)
            after->previous_ = a;
        else
            children_.last = a;
        b->previous_ = before;
        b->next_ = a;
        a->previous_ = b;
        a->next_ = after;
    };
    for (;;) {
        bool swapped = false;
        for (KXmlNode* a = children_.first; a != nullptr && a->next_ != nullptr;) {
            if (greater(a, a->next_)) {
                swap(a);  // a moved one place on; compare it with its new next
                swapped = true;
            } else {
                a = a->next_;
            }
        }
        if (!swapped) break;
        swapped = false;
        for (KXmlNode* b = children_.last ? children_.last->previous_ : nullptr; b != nullptr;) {
            if (greater(b, b->next_)) {
                KXmlNode* stay = b->next_;
                swap(b);  // stay now precedes b; go on with the one before it
                swapped = true;
                b = stay->previous_;
            } else {
                b = b->previous_;
            }
        }
        if (!swapped) break;
    }
}

// ---- values

void KXmlNode::SetValueData(const void* data, std::int64_t length, bool compress) {
    if (length > 0)
        value_.SetBinary(data, length, compress);
    else
        value_.Clear();
}

void KXmlNode::WriteValue(KStream& stream, bool inflate) const {
    if (value_.IsEmpty()) return;
    value_.ReadBinary(stream, inflate, true, -1);
    try {
        stream.Seek(0, 0);
    } catch (const KException&) {
        // Streams that cannot seek keep their position.
    }
}

std::int64_t KXmlNode::GetValueData(void* buffer, std::int64_t length, bool inflate, int mode) const {
    const bool strict = mode == 0;
    if (value_.IsEmpty()) {
        if (!strict && length > 0) std::memset(buffer, 0, static_cast<std::size_t>(length));
        return 0;
    }
    std::int64_t got = 0;
    try {
        if (length > 0) {
            // At most length bytes are asked for, so a long value costs no
            // more than the caller's buffer.
            KMemoryStream scratch;
            got = value_.ReadBinary(scratch, inflate, true, length);
            if (got > length) got = length;
            if (got > 0) std::memcpy(buffer, scratch.GetData(), static_cast<std::size_t>(got));
        }
    } catch (const KException&) {
        if (strict) throw;
        if (length > 0) std::memset(buffer, 0, static_cast<std::size_t>(length));
        return 0;
    }
    if (got < length) {
        if (strict) throw KException("Value doesn't have correct format.", KException::General);
        if (mode != 1) std::memset(static_cast<std::uint8_t*>(buffer) + got, 0, static_cast<std::size_t>(length - got));
    }
    return got;
}

// ---- whole nodes

void KXmlNode::Clear() {
    value_.Clear();
    ClearAttributes(false);
    DeleteSubItems();
    cachedAttribute_ = nullptr;
    cachedSubItem_ = nullptr;
    flags_ &= static_cast<std::uint8_t>(~(kFlagPreset | kFlagRandomize));
}

void KXmlNode::CopyChildrenFrom(const KXmlNode& other) {
    for (const KXmlNode* child = other.children_.first; child != nullptr; child = child->next_) {
        AppendCopyOf(*child);
    }
}

KXmlNode* KXmlNode::AppendCopyOf(const KXmlNode& source) {
    // Pre-order: linked before its own children are copied. A failure part
    // way takes the half-built copy out again; what was linked before stays.
    KXmlNode* copy = New(source.name_);
    LinkLast(copy);
    try {
        copy->CopyContentFrom(source);
    } catch (...) {
        children_.Remove(copy, false);
        throw;
    }
    return copy;
}

void KXmlNode::CopyContentFrom(const KXmlNode& other) {
    value_.Assign(other.value_);
    attributes_.AppendCopies(other.attributes_);
    CopyChildrenFrom(other);
}

KXmlNode& KXmlNode::Assign(const KXmlNode& other) {
    if (&other == this) return *this;
    Clear();
    name_ = other.name_;
    CopyContentFrom(other);
    return *this;
}

void KXmlNode::CopySubItems(const KXmlNode& source, KXmlNode* parent) {
    parent_ = parent;
    if (&source == this) {
        // Copy a fixed number of children: the copies join the same list.
        KXmlNode* child = children_.first;
        for (std::int32_t n = children_.count; n > 0 && child != nullptr; --n, child = child->next_) {
            AppendCopyOf(*child);
        }
        return;
    }
    CopyChildrenFrom(source);
}

void KXmlNode::Merge(const KXmlNode& other) {
    if (&other == this) return;
    for (KXmlAttribute* entry = other.attributes_.First(); entry != nullptr; entry = entry->next)
        SetAttribute(entry->name, entry->value);
    CopyChildrenFrom(other);
}

namespace {

// Below this many attributes the lists are matched by plain lookups.
constexpr std::int32_t kSortedMatchFrom = 16;

// Each attribute of a is matched with the first attribute of b of the same
// name; the first value that differs decides. Many attributes are matched
// through b sorted by name (then position), so the cost is n log n.
std::int32_t CompareAttributes(const KXmlAttributeList& a, const KXmlAttributeList& b) {
    std::vector<const KXmlAttribute*> sorted;
    sorted.reserve(static_cast<std::size_t>(b.Count()));
    for (const KXmlAttribute* entry = b.First(); entry != nullptr; entry = entry->next) sorted.push_back(entry);
    // A stable sort keeps equal names in list order: the first of them
    // comes first.
    const auto byName = [](const KXmlAttribute* l, const KXmlAttribute* r) {
        return KXmlName::Compare(l->name, r->name) < 0;
    };
    std::stable_sort(sorted.begin(), sorted.end(), byName);
    for (const KXmlAttribute* entry = a.First(); entry != nullptr; entry = entry->next) {
        const auto at = std::lower_bound(
            sorted.begin(), sorted.end(), entry->name,
            [](const KXmlAttribute* l, const KXmlName& name) { return KXmlName::Compare(l->name, name) < 0; });
        if (at == sorted.end() || KXmlName::Compare((*at)->name, entry->name) != 0) return 1;
        if (const std::int32_t c = entry->value.Compare((*at)->value)) return c;
    }
    return 0;
}

}  // namespace

std::int32_t KXmlNode::Compare(const KXmlNode& other) const {
    if (attributes_.Count() != other.attributes_.Count() || children_.count != other.children_.count) return 1;
    if (const std::int32_t c = kxml::CompareNoCase(name_, other.name_)) return c;
    if (const std::int32_t c = value_.Compare(other.value_)) return c;
    if (attributes_.Count() >= kSortedMatchFrom) {
        if (const std::int32_t c = CompareAttributes(attributes_, other.attributes_)) return c;
    } else {
        auto& mutableOther = const_cast<KXmlNode&>(other);
        for (KXmlAttribute* entry = attributes_.First(); entry != nullptr; entry = entry->next) {
            if (!mutableOther.HasAttribute(entry->name)) return 1;
            if (const std::int32_t c = entry->value.Compare(mutableOther.cachedAttribute_->value)) return c;
        }
    }
    // Pairwise by position (walking both lists together).
    const KXmlNode* b = other.children_.first;
    for (const KXmlNode* a = children_.first; a != nullptr && b != nullptr; a = a->next_, b = b->next_)
        if (const std::int32_t c = a->Compare(*b)) return c;
    return 0;
}

void KXmlNode::RandomMerge(KXmlNode& other, bool recursive, std::uint32_t (*next)()) {
    if (&other == this) return;
    if (next() & 1u) value_.Assign(other.value_);
    for (KXmlNode* c = children_.first; c != nullptr;) {
        KXmlNode* following = c->next_;
        const bool sameNext = following != nullptr && kxml::EqualNoCase(following->name_, c->name_);
        KXmlNode* s = other.FindSubItem(c->name_);
        if (s == nullptr) {
            c = following;
            continue;
        }
        const std::uint32_t d = next() & 7u;
        if (d == 1) {
            c->Clear();
            c->name_ = s->name_;
            c->CopyContentFrom(*s);
        } else if (d == 2 && sameNext) {
            if (next() & 1u) {
                children_.Remove(c, false);
            } else {
                AppendCopyOf(*s);
            }
        } else if (d != 0 && recursive) {
            c->RandomMerge(*s, recursive, next);
        }
        other.children_.Remove(s, false);
        c = following;
    }
    for (KXmlNode* r = other.children_.first; r != nullptr; r = r->next_) {
        if (next() & 1u) {
            KXmlNode* copy = New(r->name_);
            LinkLast(copy);
            copy->value_.Assign(r->value_);
            copy->attributes_.AppendCopies(r->attributes_);
        }
    }
    for (KXmlAttribute* entry = other.attributes_.First(); entry != nullptr; entry = entry->next)
        if (next() % 3u == 0) SetAttribute(entry->name, entry->value);
}

void KXmlNode::Delete() {
    if (parent_ != nullptr) {
        parent_->children_.Remove(this, false);
        return;
    }
    if (pooled_) {
        Destroy(this);
        return;
    }
    Clear();
}

// ---- iterators

void KXmlSubItemIterator::Start(const KXmlNode& node, const KStringBase& name) {
    node_ = &node;
    current_ = nullptr;
    started_ = false;
    name_ = name;
}

bool KXmlSubItemIterator::Next() {
    if (node_ == nullptr) return false;
    KXmlNode* child = started_ ? (current_ ? current_->GetNextSibling() : nullptr) : node_->GetFirstChild();
    started_ = true;
    for (; child != nullptr; child = child->GetNextSibling())
        if (kxml::EqualNoCase(child->GetName(), name_)) break;
    current_ = child;
    return child != nullptr;
}

bool KXmlSubItemIterator::NextWithPrefix() {
    if (node_ == nullptr) return false;
    KXmlNode* child = started_ ? (current_ ? current_->GetNextSibling() : nullptr) : node_->GetFirstChild();
    started_ = true;
    const std::int32_t n = name_.Length();
    for (; child != nullptr; child = child->GetNextSibling())
        if (child->GetName().Length() >= n && kxml::CompareNoCase(child->GetName(), name_, n) == 0) break;
    current_ = child;
    return child != nullptr;
}

void KXmlTreeWalker::Start(KXmlNode& node) {
    root_ = &node;
    current_ = &node;
}

bool KXmlTreeWalker::Next() {
    if (current_ == nullptr) return false;
    if (current_->GetFirstChild() != nullptr) {
        current_ = current_->GetFirstChild();
        return true;
    }
    KXmlNode* node = current_;
    while (node != root_ && node->GetNextSibling() == nullptr) node = node->GetParent();
    if (node == root_) {
        current_ = nullptr;
        return false;
    }
    current_ = node->GetNextSibling();
    return true;
}
