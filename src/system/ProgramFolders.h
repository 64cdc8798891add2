#pragma once
#include <string>

namespace sys {

// Where the program keeps its own files. The one place that decides it:
// for now always beside the executable (a portable program).
//
// The settings file: the executable's folder, then its file name (without
// a final ".exe", in any letter case) followed by ".ini".
std::string SettingsFilePath();
// The preview cache folder, ending in "/": "temp/" beside the executable.
std::string PreviewCacheFolder();

// The converter: "nconvert" in the executable's folder.
std::string ConverterProgramPath();

// Tests point both at files of their own; empty texts give back the real
// places.
void SetProgramFoldersForTesting(std::string settingsFile, std::string previewCacheFolder);
// Tests that need a slow or failing converter start a program of their own;
// an empty text gives back the real one.
void SetConverterForTesting(std::string converterPath);

} // namespace sys
