#pragma once
#include <string>

namespace sys {

// Removes the directory entry at `path` when it is not a folder: a file, or
// a link itself (never what it points to). False when nothing was removed.
// The removal reaches the disk with the folder (FlushFolderOf).
[[nodiscard]] bool DeleteFile(const std::string& path);

} // namespace sys
