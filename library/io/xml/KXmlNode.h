#pragma once
// KXmlNode: the tree every setting, preset and saved state lives in. A node
// has a name, one typed value, an ordered attribute list and an ordered list
// of children. Children and attributes come from the global pools and go back
// to them; a root is either a plain object or a pool node (KXmlNode::New).
//
// Stored forms (all read back by Load, whatever the form):
//   KBX     the compact binary form, plain or zlib-deflated (KXmlKBX.cpp)
//   XML     UTF-8 text, plain or deflated (KXmlParser.cpp, KXmlWriter.cpp)
//   "$"     base64 text of any of the above
// Every reader checks every count, length and offset against its data and
// reports bad input with a KException; Load clears the node on failure.
//
// Trees carry no lock; even lookups write the per-node caches.
#include "core/text/strings/KString.h"
#include "io/codecs/KVariant.h"
#include "io/xml/KXmlAttribute.h"
#include "io/xml/KXmlName.h"

#include <cstdint>

class KStream;
class KBuffer;
class KBXWriteBuffer;
class KTextWriter;
class KXmlEntityTable;
class KXmlParseHandler;
class KXmlTokenizer;
class KSearchQuery;
class KXmlNode;

// The children of a node, linked through their sibling links.
struct KXmlNodeList {
    KXmlNode* first = nullptr;
    KXmlNode* last = nullptr;
    std::int32_t count = 0;

    // Unlinks the child from this list (count decremented, sibling links
    // cleared) and, unless detachOnly, destroys it and returns it to the pool.
    // The cached sub-items of the child's ancestors are cleared.
    void Remove(KXmlNode* child, bool detachOnly) noexcept;
};

// Deletes (or with detachOnly merely unlinks) every node of the list.
void FreeXmlNodeChain(KXmlNodeList& list, bool detachOnly) noexcept;

// The argument of every bidirectional Store: bit 0 set means storing into the
// tree, clear means reading from it.
struct KStoreContext {
    std::uint32_t flags = 0;
    bool IsStoring() const { return (flags & 1u) != 0; }
};

class KXmlNode {
public:
    // Mode marks kept on a root by its users (see the flags field).
    static constexpr std::uint8_t kFlagPreset = 0x01;
    static constexpr std::uint8_t kFlagRandomize = 0x02;

    // Deepest element nesting the readers accept: every recursive walk of a
    // tree (copy, compare, write, destroy) is bounded by what was read.
    static constexpr std::int32_t kMaxReadDepth = 512;

    // A plain root: empty name, empty text value.
    KXmlNode();
    explicit KXmlNode(const KStringBase& name);
    KXmlNode(const KXmlNode&) = delete;
    KXmlNode& operator=(const KXmlNode&) = delete;
    ~KXmlNode();

    // A pool node with the given name (a root until it is linked somewhere).
    static KXmlNode* New(const KStringBase& name);

    // ---- fields
    const KString& GetName() const { return name_; }
    void SetName(const KStringBase& name) { name_ = name; }
    KVariant& Value() { return value_; }
    const KVariant& Value() const { return value_; }
    KXmlNode* GetParent() const { return parent_; }
    KXmlNode* GetPreviousSibling() const { return previous_; }
    KXmlNode* GetNextSibling() const { return next_; }
    KXmlNode* GetFirstChild() const { return children_.first; }
    KXmlNode* GetLastChild() const { return children_.last; }
    std::int32_t GetChildCount() const { return children_.count; }
    const KXmlNodeList& Children() const { return children_; }
    // Read-only: entries change through the node, which keeps its cache valid.
    const KXmlAttributeList& Attributes() const { return attributes_; }
    std::uint8_t GetFlags() const { return flags_; }
    void SetFlags(std::uint8_t flags) { flags_ = flags; }
    // The mode marks of the tree: the flags of the node without a parent.
    std::uint8_t GetRootFlags() const;
    bool IsPoolNode() const { return pooled_ != 0; }

    // ---- attributes
    // Finds the first attribute of that name and caches it (null on failure).
    bool HasAttribute(const KXmlName& name);
    // The cached attribute's value; throws "There is no attribute in the
    // cache. ..." when the cache is empty.
    KVariant& GetAttribute();
    // Throws "Could not find required attribute ({0})."; leaves the cache.
    const KVariant& GetRequiredAttribute(const KXmlName& name) const;
    // The value as text, or a copy of the default; leaves the cache.
    KString& GetAttributeText(KString& out, const KXmlName& name, const KString& defaultText) const;
    // Replaces the value of the first attribute of that name in place, or
    // appends a new one.
    void SetAttribute(const KXmlName& name, const KVariant& value);
    void RemoveAttribute(const KXmlName& name);
    void ClearAttributes(bool detachOnly);

    // ---- sub-items (names compared as text, ignoring case and accents)
    bool HasSubItem(const KStringBase& name);
    bool HasSubItemRecursive(const KStringBase& name);
    KXmlNode* GetSubItem();
    KXmlNode* FindSubItem(const KStringBase& name) const;
    KXmlNode* GetRequiredSubItem(const KStringBase& name) const;
    KXmlNode* GetOrAddSubItem(const KStringBase& name);
    KXmlNode* GetOrAddSubItemWithAttribute(const KStringBase& name, const KStringBase& attributeName,
                                           const KVariant& value);
    KXmlNode* FindSubItemWithAttribute(const KStringBase& name, const KStringBase& attributeName,
                                       const KVariant& value);
    KXmlNode* FindSubItemWithValue(const KStringBase& name, const KStringBase& text) const;
    // Always appends a new pool child (name, empty text value).
    KXmlNode* AddSubItem(const KStringBase& name);
    std::int32_t CountSubItems(const KStringBase& name) const;
    // Nodes of that name anywhere below whose "<first> <second>" attribute
    // text matches the query.
    std::int32_t CountMatchingSubItems(const KStringBase& name, const KStringBase& firstAttribute,
                                       const KStringBase& secondAttribute, const KSearchQuery& query) const;
    void RemoveSubItems(const KStringBase& name);
    void DeleteSubItems();
    void ClearChildren() { DeleteSubItems(); }
    // Stable reorder by the attribute's text (missing attribute sorts first).
    void SortSubItems(const KStringBase& attributeName);

    // ---- values
    void SetValueData(const void* data, std::int64_t length, bool compress);
    void WriteValue(KStream& stream, bool inflate) const;
    // mode 0 strict, 1 partial, other zero-fill.
    std::int64_t GetValueData(void* buffer, std::int64_t length, bool inflate, int mode) const;

    // ---- whole nodes
    // Empties value, attributes and children, clears caches and mode marks;
    // keeps the name.
    void Clear();
    KXmlNode& Assign(const KXmlNode& other);
    void CopySubItems(const KXmlNode& source, KXmlNode* parent);
    void Merge(const KXmlNode& other);
    // 0 when the two subtrees are equal.
    std::int32_t Compare(const KXmlNode& other) const;
    // Mixes other into this node at random (draws from next); consumes the
    // paired children of other.
    void RandomMerge(KXmlNode& other, bool recursive, std::uint32_t (*next)());
    // Removes this node from its parent, destroys it and frees it. A pool
    // root is destroyed and freed; a plain root is only cleared.
    void Delete();

    // ---- binary form (KXmlKBX.cpp)
    void SaveKBX(KStream& stream, bool compressed) const;
    // "$" + base64 of the compressed form.
    void SaveKBXText(KString& out) const;
    void ReadKBX(KStream& stream);
    // Parses a plain document body (after the magic) from start.
    void ParseKBX(const KBuffer& data, std::int64_t start);
    void LoadKBX(KStream& stream);
    // The universal loader: compressed or plain KBX, compressed or plain text
    // XML, or "$" + base64 of any of them. On failure the node is cleared and
    // the KException passes to the caller.
    void Load(KStream& stream);
    void WriteKBXNode(KBXWriteBuffer& buffer, std::int32_t depth) const;

    // ---- files (KXmlFiles.cpp): the whole tree is encoded into memory,
    // written to a new file beside the target and renamed over it, so a
    // failure leaves the old file as it was. With "DisableKBX" set,
    // SaveKBXFile writes text XML (SaveXMLFile).
    void SaveKBXFile(const KString& path, bool compressed) const;
    void SaveXMLFile(const KString& path, bool compressed) const;
    // Opens the file through the checked open (a regular file of at most
    // maxBytes: a FIFO, a device or a larger file is refused like a missing
    // one, code 257, before a byte is read), then runs Load with inflation
    // bounded by maxBytes too.
    static constexpr std::int64_t kMaxFileBytes = std::int64_t{64} << 20;
    void LoadFile(const KString& path, std::int64_t maxBytes = kMaxFileBytes);

    // ---- text form (KXmlParser.cpp, KXmlWriter.cpp)
    static bool ParseXMLCore(KXmlParseHandler& handler, KXmlTokenizer& tokenizer);
    void ParseXML(KStream& stream);
    void LoadXML(KStream& stream);
    void WriteXML(KStream& stream, bool compressed, bool compact) const;
    void WriteXMLNode(KTextWriter& writer, const KXmlEntityTable& entities, std::int32_t level) const;
    void WriteXMLNodeCompact(KTextWriter& writer, const KXmlEntityTable& entities, std::int32_t level) const;

private:
    struct PoolTag {};
    KXmlNode(PoolTag, const KStringBase& name);
    void LinkLast(KXmlNode* child) noexcept;
    void CopyContentFrom(const KXmlNode& other);
    void CopyChildrenFrom(const KXmlNode& other);
    KXmlNode* AppendCopyOf(const KXmlNode& source);
    void ClearAncestorCaches() noexcept;
    static void Destroy(KXmlNode* node) noexcept;
    KXmlNode* FindRecursive(const KStringBase& name);

    friend struct KXmlNodeList;
    friend void FreeXmlNodeChain(KXmlNodeList& list, bool detachOnly) noexcept;
    friend class KXmlTreeBuilder;

    KXmlNode* previous_ = nullptr;
    KXmlNode* next_ = nullptr;
    KXmlNode* parent_ = nullptr;
    KXmlNodeList children_;
    KString name_;
    KVariant value_;
    KXmlAttributeList attributes_;
    KXmlAttribute* cachedAttribute_ = nullptr;
    KXmlNode* cachedSubItem_ = nullptr;
    std::uint8_t flags_ = 0;
    std::uint8_t pooled_ = 0;
};

// The children of a node whose names equal (Next) or begin with
// (NextWithPrefix) a given name.
class KXmlSubItemIterator {
public:
    void Start(const KXmlNode& node, const KStringBase& name);
    bool Next();
    bool NextWithPrefix();
    KXmlNode* Current() const { return current_; }

private:
    const KXmlNode* node_ = nullptr;
    KXmlNode* current_ = nullptr;
    bool started_ = false;
    KString name_;
};

// Depth-first pre-order over a subtree: Start makes the node itself current;
// each Next moves on and returns false once the subtree is exhausted.
class KXmlTreeWalker {
public:
    void Start(KXmlNode& node);
    bool Next();
    KXmlNode* Current() const { return current_; }

private:
    KXmlNode* root_ = nullptr;
    KXmlNode* current_ = nullptr;
};
