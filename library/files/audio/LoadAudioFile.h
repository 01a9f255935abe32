#pragma once
// The single entry for reading a sample file, and the dialog that lets the
// user pick one.
//
// LoadAudioFile picks the reader by the file name's extension, case ignored:
// "wav" (samples and custom chunks), anything beginning with "aif", "kaf",
// "flac" and "mp3". Any other extension (or none) tries WAV, AIFF, KAF and
// FLAC in turn, and MPEG as well for "mpg" and "mpeg"; only a KException
// moves the chain on. When no reader accepts the file it throws "Unknown
// audio format {0}." with the path (code 0); a reader of the chain that
// gives no frames throws "Empty audio file.". For the named extensions the
// reader's own failures pass unchanged.
#include "core/text/strings/KString.h"

class KAudioSample;

void LoadAudioFile(KAudioSample& sample, const KString& path);

// The extension of a path's file name (after the last '\', or '/' when there
// is none), without the dot; empty when the name has no '.'.
KString AudioFileExtension(const KString& path);

// Lets the user pick a file in the file selection window (title "Load audio
// file" and state key "LoadAudio" when given empty), loads it into the
// sample and names the sample after its path. A load failure is shown as
// the error box "Error loading file "{0}"." and answers false, as does a
// cancelled window. pathOut, when given, receives the chosen path.
bool LoadAudioFileDialog(void* parent, KAudioSample& sample, const KString& title, const KString& stateKey,
                         KString* pathOut, const KString& startPath);
