#pragma once
#include <string>

#include "system/Descriptor.h"

namespace sys {

// Opens the folder at `path` itself, never a symbolic link in its place:
// the descriptor stays on that folder whatever its name comes to name
// later. Holds -1, with errno set (ELOOP for a link, ENOTDIR for anything
// but a folder), when that is not a real folder.
Descriptor OpenRealFolder(const std::string& path);
// The same for the entry `name` of the open folder `folder`.
Descriptor OpenRealFolderAt(int folder, const std::string& name);

} // namespace sys
