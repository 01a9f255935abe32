#include "io/resources/KResourceLibrary.h"

#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KStringFormatter.h"
#include "io/files/streams/KFileStream.h"
#include "io/resources/KResourcePlacement.h"
#include "io/streams/KLoadMemoryGuard.h"

#include <cstring>
#include <limits>

namespace {

std::int32_t ReadWord(KStream& stream) {
    std::uint8_t bytes[4];
    ReadExact(stream, bytes, 4);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                     static_cast<std::uint32_t>(bytes[2]) << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

void WriteWord(KStream& stream, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    stream.Write(bytes, 4);
}

// Reads exactly length bytes into a block. The block grows with what really
// arrives, so a length announced by the file never allocates beyond the
// stream's actual content.
KBuffer ReadCheckedBlock(KStream& stream, std::int64_t length) {
    KMemoryStream block;
    std::uint8_t piece[65536];
    std::int64_t left = length;
    while (left > 0) {
        const std::int64_t want = left < static_cast<std::int64_t>(sizeof piece) ? left : sizeof piece;
        const std::int64_t got = stream.Read(piece, want);
        if (got <= 0) KResourceLibrary::ThrowCorrupt();
        block.Write(piece, got);
        left -= got;
    }
    return block.Detach();
}

}  // namespace

// ---- KResource

KResource::~KResource() = default;

KStream& KResource::GetStream() {
    if (compressed_ != 0) {
        zlib_.Close();
        memory_.Seek(0, 0);
        zlib_.Attach(&memory_, false, 100);
        return zlib_;
    }
    memory_.Seek(0, 0);
    return memory_;
}

KMemoryStream& KResource::GetMemoryStream() {
    if (compressed_ != 0)
        throw KException("Attempt to attach compressed resource using memory-stream.", KException::General);
    memory_.Seek(0, 0);
    return memory_;
}

// ---- KResourceLibrary

KResourceLibrary::~KResourceLibrary() {
    KGuardedVoid("KResourceLibrary::~KResourceLibrary", [&] { Clear(); });
}

void KResourceLibrary::ThrowCorrupt() { throw KException("Resource library file is corrupt.", KException::General); }

void KResourceLibrary::Clear() {
    resources_.clear();
    KXmlNode::Clear();
    data_.Clear();
}

void KResourceLibrary::Load(KStream& stream) {
    RunLoadWithinMemory([&] {
        Clear();
        ReadWord(stream);
        const std::int32_t indexLength = ReadWord(stream);
        const std::int32_t dataLength = ReadWord(stream);
        if (indexLength < 0 || dataLength < 0) ThrowCorrupt();
        {
            KMemoryStream index;
            KBuffer indexBytes = ReadCheckedBlock(stream, indexLength);
            index.Attach(indexBytes.GetData(), indexBytes.GetSize());
            KXmlNode::Load(index);
        }
        data_ = ReadCheckedBlock(stream, dataLength);
        BuildResourceList();
    });
}

void KResourceLibrary::LoadFile(const KString& path) {
    KFileStream file(path, KFileStream::kRead);
    Load(file);
}

void KResourceLibrary::LoadFromMemoryStream(KMemoryStream& source) {
    RunLoadWithinMemory([&] {
        Clear();
        ReadWord(source);
        const std::int32_t indexLength = ReadWord(source);
        const std::int32_t dataLength = ReadWord(source);
        const std::int64_t available = source.GetSize() - source.GetPosition();
        if (indexLength < 0 || dataLength < 0 || indexLength > available || dataLength > available - indexLength)
            ThrowCorrupt();
        const std::uint8_t* start = source.GetData() + source.GetPosition();
        {
            KMemoryStream index;
            index.Attach(start, indexLength);
            KXmlNode::Load(index);
        }
        source.Seek(indexLength, 1);
        data_.Attach(start + indexLength, dataLength);
        BuildResourceList();
    });
}

void KResourceLibrary::BuildResourceList() {
    KXmlNode* list = GetOrAddSubItem(KString("resources"));
    KXmlSubItemIterator entries;
    entries.Start(*list, KString("resource"));
    while (entries.NextWithPrefix()) {
        KXmlNode* element = entries.Current();
        KString name;
        element->GetRequiredAttribute(KXmlName("id")).GetText(name);
        std::int64_t compressed = 0;
        if (element->HasAttribute(KXmlName("compressed"))) compressed = element->GetAttribute().GetInteger();
        const std::int64_t size = ReadResourcePlacement(*element, KXmlName("size"));
        const std::int64_t offset = ReadResourcePlacement(*element, KXmlName("offset"));
        if (offset < 0 || size < 0 || offset > data_.GetSize() || size > data_.GetSize() - offset) ThrowCorrupt();
        auto resource = std::make_unique<KResource>();
        resource->name_ = name;
        resource->compressed_ = compressed;
        resource->memory_.Attach(data_.GetData() + offset, size);
        resources_.push_back(std::move(resource));
    }
}

void KResourceLibrary::Save(KStream& stream) const {
    KMemoryStream index;
    SaveKBX(index, true);
    if (index.GetSize() > std::numeric_limits<std::int32_t>::max() ||
        data_.GetSize() > std::numeric_limits<std::int32_t>::max())
        throw KException("Resource library is too large to be saved.", KException::General);
    WriteWord(stream, 0);
    WriteWord(stream, static_cast<std::int32_t>(index.GetSize()));
    WriteWord(stream, static_cast<std::int32_t>(data_.GetSize()));
    stream.Write(index.GetData(), index.GetSize());
    stream.Write(data_.GetData(), data_.GetSize());
}

KResource* KResourceLibrary::Find(const KStringBase& name) const {
    const KString wanted(name);
    for (const std::unique_ptr<KResource>& resource : resources_)
        if (CompareTextNoCase(resource->name_, wanted) == 0) return resource.get();
    return nullptr;
}

KResource* KResourceLibrary::GetResource(const KStringBase& name) {
    KResource* resource = Find(name);
    if (resource == nullptr)
        throw KException(KStringFormatter::Format("Cannot find requested resource ({0}).", KString(name)),
                         KException::General);
    resource->memory_.Seek(0, 0);
    return resource;
}

bool KResourceLibrary::HasResource(const KStringBase& name) const { return Find(name) != nullptr; }
