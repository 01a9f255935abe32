#include "plugin/product/presets/KFactoryPresets.h"

#include "io/files/KFile.h"
#include "io/files/streams/KFileSave.h"

int32_t WriteFactoryPresets(const KFactoryPresetSet& set, const KString& folder) {
    int32_t written = 0;
    for (std::size_t i = 0; i < set.count; ++i) {
        const KFactoryPreset& preset = set.presets[i];
        KString file = KString::FromUtf8(preset.name);
        file.Append(KString(".preset"));
        const KString path = KFile::CombinePath(folder, file);
        // Whatever lies under the name is the user's (or was installed for
        // every user): it is never replaced.
        if (KFile::Exists(path)) continue;
        SaveFileSafely(path, preset.data, static_cast<std::int64_t>(preset.size));
        ++written;
    }
    return written;
}
