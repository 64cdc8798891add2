#pragma once
#include <string>

namespace sys {

// Where the program keeps its own files. The one place that decides it.
//
// Portable (the executable's folder is writable by this user, as in the
// build folder): both sit beside the executable. Installed (that folder is
// not writable): under the user's XDG base folders, in folders of this user
// only, created on demand.
bool RunsInstalled();

// Portable: the executable's folder, then its file name (without a final
// ".exe", in any letter case) followed by ".ini". Installed:
// $XDG_CONFIG_HOME/tavelune/tavelune.ini, its folder made private (0700).
std::string SettingsFilePath();
// The preview cache folder, ending in "/". Portable: "temp/" beside the
// executable. Installed: $XDG_CACHE_HOME/tavelune/previews/, made private
// (0700) on every call, so that nobody else can plant links in it.
// Installed, both throw std::runtime_error when their folder is unsafe
// (of another owner, not a folder) or cannot be made.
std::string PreviewCacheFolder();

// Tests point both at files of their own; empty texts give back the real
// places.
void SetProgramFoldersForTesting(std::string settingsFile, std::string previewCacheFolder);

} // namespace sys
