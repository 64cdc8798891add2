#pragma once
#include <string>

namespace sys {

// Removes the directory entry at `path` when it is not a folder: a file, or
// a link itself (never what it points to). False when nothing was removed.
bool DeleteFile(const std::string& path);

} // namespace sys
