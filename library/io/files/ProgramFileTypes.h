#pragma once
// The program's file types: one filter (description, extensions separated
// by ';') for each list; the file-type filter lists are built from these.
struct KProgramFileType {
    const char* description;
    const char* extensions;
};

inline constexpr KProgramFileType kAudioFileType = {"Audio files", "wav;rf64;kaf;aif;aiff;mp3;flac"};
inline constexpr KProgramFileType kImageFileType = {"Image files", "png;jpg;jpeg;tga;kimg"};
inline constexpr KProgramFileType kTextFileType = {"Text files", "txt;rtf;doc;pdf"};
