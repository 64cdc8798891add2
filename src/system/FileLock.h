#pragma once
#include <string>

#include "system/Descriptor.h"

namespace sys {

// Holds the file at `path` for this process alone among those that ask the
// same (an advisory lock on the file itself, which every file system of
// this machine keeps, FUSE ones included), for as long as the descriptor
// lives. The file is the one `path` names once the lock is held: a file
// that took its name meanwhile is not taken for it. Holds -1 with errno
// EWOULDBLOCK when another process holds it, another error number when the
// file cannot be opened.
Descriptor LockFileAt(const std::string& path);

} // namespace sys
