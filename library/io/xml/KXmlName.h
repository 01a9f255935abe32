#pragma once
// KXmlName: an attribute name with its case-folding hash. Lookups compare the
// hashes first and the texts (ignoring case and accents) only when they agree,
// so the many constant names of Store code usually cost one integer compare.
#include "core/text/comparison/KNameHash.h"
#include "core/text/strings/KString.h"

#include <cstddef>
#include <cstdint>

// A constant key literal with its hash worked out by the compiler: store
// helpers that are handed key literals take this, so that reading or writing
// a document hashes none of its constant names at run time.
struct KXmlKey {
    template <std::size_t M>
    consteval KXmlKey(const char (&literal)[M]) : text(literal), hash(NameHashOf(literal, Length(literal, M))) {}

    const char* text;
    std::uint32_t hash;

private:
    static consteval std::int32_t Length(const char* literal, std::size_t capacity) {
        std::size_t n = 0;
        while (n < capacity && literal[n] != 0) ++n;
        return static_cast<std::int32_t>(n);
    }
};

class KXmlName {
public:
    KXmlName() : hash_(0) {}
    // A literal: borrowed without copying, hash computed here.
    template <std::size_t M>
    KXmlName(const char (&literal)[M]) : name_(literal) {
        hash_ = ComputeNameHash(name_);
    }
    // A literal with its hash computed in advance (must equal ComputeNameHash).
    template <std::size_t M>
    KXmlName(const char (&literal)[M], std::uint32_t hash) : hash_(hash), name_(literal) {}
    // A key literal: borrowed, hash from the compiler.
    KXmlName(const KXmlKey& key) : hash_(key.hash) { name_.SetLiteral(key.text); }
    // Any text: copied by the copy rules, hash computed.
    explicit KXmlName(const KStringBase& text) : name_(text) { hash_ = ComputeNameHash(name_); }
    KXmlName(const KXmlName& other) = default;
    KXmlName& operator=(const KXmlName& other) = default;

    // Copies the text and recomputes the hash.
    void Assign(const KStringBase& text) {
        name_ = text;
        hash_ = ComputeNameHash(name_);
    }

    std::uint32_t Hash() const { return hash_; }
    const KString24& Text() const { return name_; }

    // 0 when equal: hashes first, then the texts without regard to case and
    // accents. Otherwise an ordering value (hash order when the hashes differ).
    static int Compare(const KXmlName& a, const KXmlName& b);
    bool operator==(const KXmlName& other) const { return Compare(*this, other) == 0; }

private:
    std::uint32_t hash_;
    KString24 name_;
};
