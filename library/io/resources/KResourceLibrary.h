#pragma once
// KResourceLibrary: named byte blobs (images, fonts, nested libraries) in one
// data block, described by an index tree. The library object is the index
// root itself. Resources are read through streams that point into the data
// block; nothing is copied out.
//
// File layout (little-endian): 0 (reserved), index length L, data length D
// as three 32-bit words; then L bytes of index (any form KXmlNode::Load
// reads; written as compressed KBX); then the D data bytes. The index holds
// <resources><resource id offset size [compressed]/>...</resources> under
// its root. Lengths, offsets and sizes are checked against the data before
// anything is allocated or attached ("Resource library file is corrupt.").
//
//   KResourceLibrary library;
//   library.LoadFile(path);
//   KStream& s = library.GetResource("kstyle")->GetStream();
#include "core/memory/KBuffer.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KXmlNode.h"

#include <cstdint>
#include <memory>
#include <vector>

class KResource {
public:
    KResource() = default;
    ~KResource();
    KResource(const KResource&) = delete;
    KResource& operator=(const KResource&) = delete;

    // The bytes from the start: inflated for a compressed resource.
    KStream& GetStream();
    // The stored bytes rewound; throws "Attempt to attach compressed
    // resource using memory-stream." for a compressed resource.
    KMemoryStream& GetMemoryStream();

    const KString& GetName() const { return name_; }
    bool IsCompressed() const { return compressed_ != 0; }
    std::int64_t GetStoredSize() const { return const_cast<KMemoryStream&>(memory_).GetSize(); }

private:
    friend class KResourceLibrary;
    KString name_;
    KMemoryStream memory_;
    KZLIBStream zlib_;
    std::int64_t compressed_ = 0;
};

class KResourceLibrary : public KXmlNode {
public:
    KResourceLibrary() = default;
    ~KResourceLibrary();
    KResourceLibrary(const KResourceLibrary&) = delete;
    KResourceLibrary& operator=(const KResourceLibrary&) = delete;

    // Clears, then reads the layout from the stream (the data block copied).
    void Load(KStream& stream);
    // Opens the file for reading and loads it.
    void LoadFile(const KString& path);
    // The same layout read in place from the memory stream's position: the
    // index and the data block refer to the source's bytes, which must
    // outlive the library. The source advances past the index.
    void LoadFromMemoryStream(KMemoryStream& source);
    // The index as compressed KBX, then the data block.
    void Save(KStream& stream) const;

    // The first entry of that name (ignoring case), its stream rewound;
    // throws "Cannot find requested resource ({0})." (code 0).
    KResource* GetResource(const KStringBase& name);
    bool HasResource(const KStringBase& name) const;
    // Deletes the entries, clears the index and frees the data block (an
    // external one is only forgotten).
    void Clear();

    std::int32_t GetResourceCount() const { return static_cast<std::int32_t>(resources_.size()); }
    KResource* GetResourceAt(std::int32_t index) const { return resources_[static_cast<std::size_t>(index)].get(); }
    const KBuffer& GetData() const { return data_; }

    // The message for every length, offset or size that does not fit.
    [[noreturn]] static void ThrowCorrupt();

private:
    KResource* Find(const KStringBase& name) const;
    void BuildResourceList();

    std::vector<std::unique_ptr<KResource>> resources_;
    KBuffer data_;
};
