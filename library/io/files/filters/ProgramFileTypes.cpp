#include "io/files/filters/ProgramFileTypes.h"

namespace {

struct ProgramFileTypeLists {
    KFileFilterList audio;
    KFileFilterList image;
    KFileFilterList text;

    ProgramFileTypeLists() {
        Add(audio, kAudioFileType);
        Add(image, kImageFileType);
        Add(text, kTextFileType);
    }

    static void Add(KFileFilterList& list, const KProgramFileType& type) {
        list.Add(KString::FromLatin1(type.description), KString::FromLatin1(type.extensions));
    }
};

// Through a function, so that a use from another translation unit's static
// initialiser finds the lists built.
const ProgramFileTypeLists& Lists() {
    static const ProgramFileTypeLists lists;
    return lists;
}

// Built with the library's other statics, not on the first use.
[[maybe_unused]] const ProgramFileTypeLists& gBuiltAtLoad = Lists();

}  // namespace

const KFileFilterList& ProgramFileTypes(KProgramFileKind kind) {
    const ProgramFileTypeLists& lists = Lists();
    switch (kind) {
    case KProgramFileKind::Audio: return lists.audio;
    case KProgramFileKind::Image: return lists.image;
    case KProgramFileKind::Text: break;
    }
    return lists.text;
}
