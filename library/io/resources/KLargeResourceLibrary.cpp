#include "io/resources/KLargeResourceLibrary.h"

#include "core/containers/KObjectArray.h"
#include "core/errors/KException.h"
#include "core/errors/KGuard.h"
#include "core/locks/KCriticalSectionLock.h"
#include "core/locks/KLockGuard.h"
#include "core/text/comparison/KStringCompare.h"
#include "core/text/formatting/KStringFormatter.h"
#include "core/text/strings/KStringArray.h"
#include "core/threads/KTask.h"
#include "io/files/KFile.h"
#include "io/files/streams/KFileStream.h"
#include "io/module/KGlobals.h"
#include "io/resources/KResourceLibrary.h"
#include "io/resources/KResourcePlacement.h"
#include "io/streams/KLoadMemoryGuard.h"
#include "io/streams/KMd5Stream.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr std::int64_t kPiece = 65536;
constexpr std::int32_t kBatch = 64;

// Copies the rest of source to target in 64 KiB pieces; returns the count.
std::int64_t CopyPieces(KStream& source, KStream& target) {
    std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kPiece]);
    std::int64_t total = 0;
    for (;;) {
        const std::int64_t got = source.Read(piece.get(), kPiece);
        if (got <= 0) break;
        target.Write(piece.get(), got);
        total += got;
    }
    return total;
}

// Copies source into target through the compressor the flags choose.
std::int64_t CopyCompressed(KStream& source, KStream& target, std::uint32_t flags) {
    if (flags & KLargeResourceLibrary::kUseBzip2) {
        KBZIP2Stream bzip2;
        bzip2.Attach(&target, true, 100);
        const std::int64_t total = CopyPieces(source, bzip2);
        bzip2.Finish();
        bzip2.Close();
        return total;
    }
    KZLIBStream zlib;
    zlib.SetScramble((flags & KLargeResourceLibrary::kScramble) != 0);
    zlib.Attach(&target, true, 100);
    const std::int64_t total = CopyPieces(source, zlib);
    zlib.Finish();
    zlib.Close();
    return total;
}

void PutLittleEndian(std::uint8_t* out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::uint8_t* in, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | in[i];
    return value;
}

void SetPlacement(KXmlNode& element, std::int64_t start, std::int64_t size) {
    KVariant value;
    value.SetInt64(start);
    element.SetAttribute(KXmlName("filestart"), value);
    value.SetInt64(size);
    element.SetAttribute(KXmlName("filesize"), value);
}

KString ElementLabel(KXmlNode& element) {
    KString path;
    element.GetAttributeText(path, KXmlName("path"), element.GetName());
    return path;
}

// Packs one source on the worker pool: compresses it into its own memory,
// then appends that to the output under the shared lock.
class KPackFileTask : public KTask {
public:
    KPackFileTask(KXmlNode* element, std::unique_ptr<KStream> source, std::uint32_t flags, KStream& output,
                  KCriticalSectionLock& lock, std::int64_t libraryStart)
        : element_(element),
          source_(std::move(source)),
          flags_(flags),
          output_(output),
          lock_(lock),
          libraryStart_(libraryStart) {}

    void Execute(KWorkerPool*, KWorkerThread*) override {
        try {
            const std::int64_t size = CopyCompressed(*source_, packed_, flags_);
            KLockGuard hold(lock_);
            const std::int64_t start = output_.GetPosition();
            packed_.Seek(0, 0);
            CopyPieces(packed_, output_);
            SetPlacement(*element_, start - libraryStart_, size);
        } catch (const KException& error) {
            failure_ = error.Message();
            failed_ = true;
        } catch (...) {
            failure_ = KString("unexpected error");
            failed_ = true;
        }
        source_.reset();
        packed_.Free();
    }

    bool Failed() const { return failed_; }
    const KString& Failure() const { return failure_; }
    KXmlNode& Element() const { return *element_; }

private:
    KXmlNode* element_;
    std::unique_ptr<KStream> source_;
    std::uint32_t flags_;
    KStream& output_;
    KCriticalSectionLock& lock_;
    std::int64_t libraryStart_;
    KMemoryStream packed_;
    KString failure_;
    bool failed_ = false;
};

// Schedules tasks[from..] and waits for all of them; any failed one ends the
// writing with its error.
void RunBatch(KWorkerPool& pool, KObjectArray<KPackFileTask>& tasks, std::int32_t from) {
    for (std::int32_t i = from; i < tasks.Count(); ++i) pool.Schedule(tasks[i], 2);
    for (std::int32_t i = from; i < tasks.Count(); ++i) tasks[i]->Wait();
    for (std::int32_t i = from; i < tasks.Count(); ++i)
        if (tasks[i]->Failed())
            throw KException(KStringFormatter::Format("Could not pack the file {0}: {1}",
                                                      ElementLabel(tasks[i]->Element()), tasks[i]->Failure()),
                             KException::InvalidData);
}

void WaitAll(KObjectArray<KPackFileTask>& tasks) noexcept {
    for (std::int32_t i = 0; i < tasks.Count(); ++i) tasks[i]->Wait();
}

void WriteDefinition(KXmlNode& root, KStream& output, std::uint32_t flags) {
    KMemoryStream inner;
    root.SaveKBX(inner, true);
    const std::int64_t a = output.GetPosition();
    inner.Seek(0, 0);
    if (flags & KLargeResourceLibrary::kCompressDefinition)
        CopyCompressed(inner, output, flags);
    else
        CopyPieces(inner, output);
    const std::int64_t b = output.GetPosition();
    KMd5Stream md5;
    md5.Write(inner.GetData(), inner.GetSize());
    md5.Finish();
    std::uint8_t trailer[28];
    md5.GetDigest(trailer);
    PutLittleEndian(trailer + 16, static_cast<std::uint64_t>(b - a), 8);
    PutLittleEndian(trailer + 24, flags, 4);
    output.Write(trailer, sizeof trailer);
}

}  // namespace

// ---- KResourcePacker

KResourcePacker::~KResourcePacker() {
    size_.Release();
    zlib_.Close();
    bzip2_.Close();
    view_.Free();
}

// ---- KLargeResourceLibrary

KLargeResourceLibrary::~KLargeResourceLibrary() = default;

void KLargeResourceLibrary::Open(const KString& path) {
    stream_ = nullptr;
    file_.Open(path);
    Load(file_);
}

const std::uint8_t* KLargeResourceLibrary::InPlaceData() {
    if (stream_ == &file_) return file_.GetData();
    if (auto* memory = dynamic_cast<KMemoryStream*>(stream_)) return memory->GetData();
    return nullptr;
}

void KLargeResourceLibrary::Load(KStream& stream) {
    RunLoadWithinMemory([&] {
        stream_ = nullptr;
        const std::int64_t size = stream.GetSize();
        if (size < 28) ThrowStreamReadError();
        stream.Seek(-28, 2);
        std::uint8_t digest[16];
        std::uint8_t field[8];
        ReadExact(stream, digest, 16);
        ReadExact(stream, field, 8);
        const std::uint64_t storedLength = GetLittleEndian(field, 8);
        ReadExact(stream, field, 4);
        const auto flags = static_cast<std::uint32_t>(GetLittleEndian(field, 4));
        if (storedLength > static_cast<std::uint64_t>(kMaxDefinitionSize))
            throw KException(
                KStringFormatter::Format("Invalid large resource library format (incorrect definition size {0}).",
                                         storedLength),
                KException::General);
        const auto length = static_cast<std::int64_t>(storedLength);
        if (length + 28 > size) KResourceLibrary::ThrowCorrupt();
        stream.Seek(-(length + 28), 2);
        KMemoryStream stored;
        {
            std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[length > 0 ? length : 1]);
            ReadExact(stream, bytes.get(), length);
            stored.Write(bytes.get(), length);
        }
        stored.Seek(0, 0);
        KMemoryStream inflated;
        KMemoryStream* inner = &stored;
        if (flags & kCompressDefinition) {
            std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kPiece]);
            KBZIP2Stream bzip2;
            KZLIBStream zlib;
            KCompressionStream* reader;
            if (flags & kUseBzip2) {
                reader = &bzip2;
            } else {
                zlib.SetScramble((flags & kScramble) != 0);
                reader = &zlib;
            }
            // The decompressor stops as soon as the limit is passed.
            reader->SetReadLimit(kMaxInflatedDefinitionSize);
            reader->Attach(&stored, false, 100);
            for (;;) {
                const std::int64_t got = reader->Read(piece.get(), kPiece);
                if (got <= 0) break;
                inflated.Write(piece.get(), got);
            }
            inflated.Seek(0, 0);
            inner = &inflated;
        }
        KMd5Stream md5;
        md5.Write(inner->GetData(), inner->GetSize());
        md5.Finish();
        std::uint8_t computed[16];
        md5.GetDigest(computed);
        if (std::memcmp(computed, digest, 16) != 0) KResourceLibrary::ThrowCorrupt();
        // The definition is compressed KBX inside: Load inflates it once more,
        // under the same input limit.
        KXmlNode::Load(*inner);
        stream_ = &stream;
        flags_ = flags;
        contentEnd_ = size - 28 - length;
    });
}

std::unique_ptr<KResourcePacker> KLargeResourceLibrary::OpenResource(const KXmlNode& element) {
    if (stream_ == nullptr) throw KException("The large resource library is not open.", KException::NotInitialized);
    const std::int64_t start = ReadResourcePlacement(element, KXmlName("filestart"));
    const std::int64_t fileSize = ReadResourcePlacement(element, KXmlName("filesize"));
    if (start < 0 || start > contentEnd_ || fileSize < 0) KResourceLibrary::ThrowCorrupt();
    if ((flags_ & kCompressContents) == 0 && fileSize > contentEnd_ - start) KResourceLibrary::ThrowCorrupt();
    std::unique_ptr<KResourcePacker> packer(new KResourcePacker);
    packer->library_ = stream_;
    packer->fileSize_ = fileSize;
    KStream* source;
    const std::uint8_t* mapped = InPlaceData();
    if (mapped != nullptr && start < contentEnd_) {
        // The packed bytes are read in place; a reader never sees the
        // definition behind them.
        packer->view_.Attach(mapped + start, contentEnd_ - start);
        source = &packer->view_;
    } else {
        stream_->Seek(start, 0);
        source = stream_;
    }
    if (flags_ & kCompressContents) {
        if (flags_ & kUseBzip2) {
            packer->bzip2_.Attach(source, false, 100);
            source = &packer->bzip2_;
        } else {
            packer->zlib_.SetScramble((flags_ & kScramble) != 0);
            packer->zlib_.Attach(source, false, 100);
            source = &packer->zlib_;
        }
    }
    packer->size_.Attach(source, fileSize, false);
    return packer;
}

// ---- resolver and entries

std::unique_ptr<KStream> KPackFileResolver::OpenSource(const KString& baseFolder, KXmlNode& element) {
    if (element.GetParent() == nullptr) return nullptr;
    if (CompareTextNoCase(element.GetName(), KString("file")) != 0) return nullptr;
    KString path;
    if (element.HasAttribute(KXmlName("srcpath")))
        element.GetAttribute().GetText(path);
    else
        element.GetRequiredAttribute(KXmlName("path")).GetText(path);
    // A preset file is read whole when restored: one past that limit (or a
    // FIFO or device under its name) is refused before anything is packed.
    auto stream = std::make_unique<KFileStream>();
    stream->OpenRegular(KFile::CombinePath(baseFolder, path), KCompressionStream::kInputLimit);
    return stream;
}

void AddPackEntry(const KString& path, KXmlNode& parent) {
    const bool folder = KFile::IsDirectory(path);
    KXmlNode* child = parent.AddSubItem(folder ? KString("dir") : KString("file"));
    KVariant value;
    value.SetText(path);
    child->SetAttribute(KXmlName("path"), value);
}

void AddPackEntries(const KStringArray& paths, KXmlNode& parent) {
    for (std::int32_t i = 0; i < paths.Count(); ++i) AddPackEntry(paths[i], parent);
}

// ---- writer

void WriteLargeResourceLibrary(const KString& baseFolder, KXmlNode& root, KStream& output,
                               KPackSourceResolver& resolver, std::uint32_t flags) {
    const std::int64_t libraryStart = output.GetPosition();
    const bool parallel =
        (flags & KLargeResourceLibrary::kCompressContents) != 0 && (flags & KLargeResourceLibrary::kSequential) == 0;
    KXmlTreeWalker walker;
    walker.Start(root);
    if (parallel) {
        KWorkerPool& pool = KGlobals::Get().WorkerPool();
        pool.SetThreadCount(-1);
        KCriticalSectionLock lock;
        KObjectArray<KPackFileTask> tasks;
        std::int32_t batchStart = 0;
        try {
            for (bool more = true; more; more = walker.Next()) {
                KXmlNode* element = walker.Current();
                std::unique_ptr<KStream> source = resolver.OpenSource(baseFolder, *element);
                if (!source) continue;
                auto task =
                    std::make_unique<KPackFileTask>(element, std::move(source), flags, output, lock, libraryStart);
                tasks.AddOwned(task.get());
                task.release();
                if (tasks.Count() - batchStart > kBatch) {
                    RunBatch(pool, tasks, batchStart);
                    batchStart = tasks.Count();
                }
            }
            RunBatch(pool, tasks, batchStart);
        } catch (...) {
            // No task may still run on the output or the tree.
            WaitAll(tasks);
            throw;
        }
    } else {
        for (bool more = true; more; more = walker.Next()) {
            KXmlNode* element = walker.Current();
            const std::unique_ptr<KStream> source = resolver.OpenSource(baseFolder, *element);
            if (!source) continue;
            const std::int64_t start = output.GetPosition();
            const std::int64_t size = (flags & KLargeResourceLibrary::kCompressContents)
                                          ? CopyCompressed(*source, output, flags)
                                          : CopyPieces(*source, output);
            SetPlacement(*element, start - libraryStart, size);
        }
    }
    WriteDefinition(root, output, flags);
}
