#pragma once
#include <string>

namespace sys {

// Keeps the file at `source` under the name `backup` as well, before the
// source is converted: as a second name of the same file (a hard link:
// nothing copied, the owner, mode and times exactly the original's, at
// once), or, where the file system gives no hard link for it, as a copy
// (CopyFileAsNew). An empty file that has the backup's name holds nothing
// and makes way. When it returns 0 the backup, the source's content and
// the new name are on disk. It never replaces anything: EEXIST, and nothing
// changed, when `backup` names something already; another error number when
// it fails, and then no backup is left (the copy refuses, with EINVAL, a
// source that is no regular file; a hard link gives any file a second name).
//
// A source that is a symbolic link is not followed: the backup is a second
// link to the same file. The converter replaces the source's link itself
// by its new file, so the file the link pointed to stays untouched, and the
// backup goes on pointing to it.
[[nodiscard]] int MakeBackup(const std::string& source, const std::string& backup);

} // namespace sys
