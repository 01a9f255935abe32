#pragma once
// The program's file types: one filter (description, extensions separated
// by ';') for each list, and the three file-type filter lists built from
// them when the library loads. The directory icons pick an icon with them
// and the audio list filters the audio-file dialog of the file browsers.
#include "io/files/filters/KFileFilter.h"

struct KProgramFileType {
    const char* description;
    const char* extensions;
};

inline constexpr KProgramFileType kAudioFileType = {"Audio files", "wav;rf64;kaf;aif;aiff;mp3;flac"};
inline constexpr KProgramFileType kImageFileType = {"Image files", "png;jpg;jpeg;tga;kimg"};
inline constexpr KProgramFileType kTextFileType = {"Text files", "txt;rtf;doc;pdf"};

enum class KProgramFileKind { Audio, Image, Text };

// The list of that kind, holding its one filter. Built at load (or on a use
// from another static initialiser, whichever comes first), never changed,
// destroyed when the library goes; any thread may read it.
const KFileFilterList& ProgramFileTypes(KProgramFileKind kind);
