#pragma once
#include <string>

namespace sys {

// Where the program keeps its own files. The one place that decides it.
//
// Installed: under the user's XDG base folders, in folders of this user
// only, created on demand. A copy is installed when the install step left
// the mark `installed` (a regular file, not a link) beside the executable,
// whatever the prefix and whoever runs it, root included; and also when
// this user may not write into the executable's folder, so that a copy on a
// read-only medium still has somewhere to write. The mark's content is
// never read: it can only send the program to this user's own folders.
//
// Portable (the build folder, or a copy of it anywhere this user may
// write): both sit beside the executable.
bool RunsInstalled();

// The mark's name beside the executable.
inline constexpr const char* kInstalledMark = "installed";

// Portable: the executable's folder, then its file name (without a final
// ".exe", in any letter case) followed by ".ini". Installed:
// $XDG_CONFIG_HOME/tavelune/tavelune.ini, its folder made private (0700).
std::string SettingsFilePath();
// The preview cache folder, ending in "/". Portable: "temp/" beside the
// executable, made again when missing. Installed:
// $XDG_CACHE_HOME/tavelune/previews/, made private
// (0700) on every call, so that nobody else can plant links in it.
// Installed, both throw std::runtime_error when their folder is unsafe
// (of another owner, not a folder) or cannot be made.
std::string PreviewCacheFolder();

// Tests point both at files of their own; empty texts give back the real
// places.
void SetProgramFoldersForTesting(std::string settingsFile, std::string previewCacheFolder);

} // namespace sys
