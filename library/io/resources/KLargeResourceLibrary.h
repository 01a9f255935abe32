#pragma once
// The large resource library: whole files packed one after another (each
// optionally compressed), then the definition tree and a 28-byte trailer
// (MD5 of the definition's inner bytes, the stored definition length S as 64
// bits, the flags as 32 bits). Preset backups are such libraries.
//
// Flags: 1 contents compressed, 2 definition compressed once more, 4 bzip2
// instead of zlib, 8 (writer) pack sequentially on the calling thread, 16
// zlib output scrambled.
//
// Every packed element of the definition carries "filestart" (offset from
// the library's start) and "filesize" (uncompressed size). Offsets and sizes
// read from a file are checked against it ("Resource library file is
// corrupt.").
//
//   KLargeResourceLibrary library;
//   library.Open(path);
//   std::unique_ptr<KResourcePacker> packer = library.OpenResource(*element);
//   CopyAll(packer->GetStream(), target);
#include "io/files/streams/KMappedFile.h"
#include "io/streams/KBZIP2Stream.h"
#include "io/streams/KMemoryStream.h"
#include "io/streams/KSizeStream.h"
#include "io/streams/KZLIBStream.h"
#include "io/xml/KXmlNode.h"

#include <cstdint>
#include <memory>

class KStringArray;

// The reader of one packed file: read GetStream() for the file's bytes.
class KResourcePacker {
public:
    KResourcePacker() = default;
    ~KResourcePacker();
    KResourcePacker(const KResourcePacker&) = delete;
    KResourcePacker& operator=(const KResourcePacker&) = delete;

    KSizeStream& GetStream() { return size_; }
    std::int64_t GetSize() const { return fileSize_; }

private:
    friend class KLargeResourceLibrary;
    KMemoryStream view_;
    KBZIP2Stream bzip2_;
    KZLIBStream zlib_;
    KSizeStream size_;
    KStream* library_ = nullptr;
    std::int64_t fileSize_ = 0;
};

class KLargeResourceLibrary : public KXmlNode {
public:
    static constexpr std::uint32_t kCompressContents = 1;
    static constexpr std::uint32_t kCompressDefinition = 2;
    static constexpr std::uint32_t kUseBzip2 = 4;
    static constexpr std::uint32_t kSequential = 8;
    static constexpr std::uint32_t kScramble = 16;
    static constexpr std::int64_t kMaxDefinitionSize = 2097152;
    // The largest inflated definition accepted (a small stored definition
    // must not inflate without bound): the input limit of every reader.
    static constexpr std::int64_t kMaxInflatedDefinitionSize = KCompressionStream::kInputLimit;

    KLargeResourceLibrary() = default;
    ~KLargeResourceLibrary();
    KLargeResourceLibrary(const KLargeResourceLibrary&) = delete;
    KLargeResourceLibrary& operator=(const KLargeResourceLibrary&) = delete;

    // Maps the file and loads its definition; the file stays mapped until
    // the library is destroyed.
    void Open(const KString& path);
    // Reads trailer and definition from a seekable stream that stays in use
    // for OpenResource. A KMemoryStream is read in place afterwards.
    void Load(KStream& stream);
    // A new reader of the element's packed file, owned by the caller. Throws
    // for a missing "filestart"/"filesize" and for values outside the file.
    std::unique_ptr<KResourcePacker> OpenResource(const KXmlNode& element);

    std::uint32_t GetFlags() const { return flags_; }

private:
    const std::uint8_t* InPlaceData();

    KMappedFile file_;
    KStream* stream_ = nullptr;
    std::uint32_t flags_ = 0;
    std::int64_t contentEnd_ = 0;  // where the stored definition starts
};

// Gives the content of a definition element, or null when it has none.
class KPackSourceResolver {
public:
    virtual ~KPackSourceResolver() = default;
    // A stream with the element's content, or null.
    virtual std::unique_ptr<KStream> OpenSource(const KString& baseFolder, KXmlNode& element) = 0;
};

// The preset backup's resolver: "file" elements (ignoring case) other than
// the root, opened from "srcpath" or else the required "path", joined to the
// base folder, through the checked open: a FIFO, a device or a file of more
// than KCompressionStream::kInputLimit bytes is refused (code 257).
class KPackFileResolver : public KPackSourceResolver {
public:
    std::unique_ptr<KStream> OpenSource(const KString& baseFolder, KXmlNode& element) override;
};

// Writes a whole library to output: contents, then definition and trailer.
// Offsets are relative to output's position at the call. In parallel mode
// (flag 1 without 8) the files are packed on the global worker pool; when a
// packing task fails, nothing more is written and KException "Could not pack
// the file {0}: {1}" (code 256) names the element's path and the error.
void WriteLargeResourceLibrary(const KString& baseFolder, KXmlNode& root, KStream& output,
                               KPackSourceResolver& resolver, std::uint32_t flags);

// Appends a "dir" (for a folder) or "file" child with the attribute "path"
// for each path.
void AddPackEntry(const KString& path, KXmlNode& parent);
void AddPackEntries(const KStringArray& paths, KXmlNode& parent);
