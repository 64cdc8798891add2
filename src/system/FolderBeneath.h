#pragma once
#include <string>

#include "system/Descriptor.h"

namespace sys {

// Opens the folder `folder` (ending in "/" or not) from the open folder
// `root`, whose path is `rootPath`, one component at a time, never following
// a symbolic link and never climbing above `root`: a folder that a link took
// the place of, or a folder that is not below the root, is not opened. Holds
// -1, with errno set (ELOOP: a link on the way; ENOTDIR: something else
// than a folder on the way; EXDEV: not below the root), when it cannot be.
Descriptor OpenFolderBeneath(int root, const std::string& rootPath, const std::string& folder);

// A path that reaches the entry `name` of the open folder `folder` through
// its descriptor, whatever the folder's own name comes to name meanwhile:
// for this process's own file operations and messages, never for another
// process. With an empty name, the folder itself, ending in "/".
std::string PathThrough(int folder, const std::string& name = {});

} // namespace sys
