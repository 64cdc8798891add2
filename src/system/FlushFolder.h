#pragma once
#include <string>

namespace sys {

// Flushes a folder to disk: the names made, renamed or removed in it reach
// the disk with it. 0, or the error number. A file system that cannot flush
// a folder (EINVAL) has nothing more to flush.
[[nodiscard]] int FlushFolder(int folder);
// The same for the folder that holds `path`, a name in it.
[[nodiscard]] int FlushFolderOf(const std::string& path);

} // namespace sys
