#include "io/files/KFileSave.h"

#include "io/files/KFileStream.h"
#include "io/streams/KMemoryStream.h"

void SaveFileSafely(const KString& path, const void* bytes, std::int64_t count) {
    KFileStream out(path, KFileStream::kCreateOrReplace);
    try {
        out.Write(bytes, count);
        out.Close();  // flush, sync, rename over the target
    } catch (...) {
        out.Discard();
        throw;
    }
}

void SaveFileSafely(const KString& path, KMemoryStream& encoded) {
    SaveFileSafely(path, encoded.GetData(), encoded.GetSize());
}

void SaveFileSafely(const KString& path, const std::function<void(KStream&)>& encode) {
    KMemoryStream encoded;
    encode(encoded);
    SaveFileSafely(path, encoded);
}
