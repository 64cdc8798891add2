#pragma once
#include <string>

namespace sys {

// Gives the file at `path` the new contents, whole or not at all: they go
// into a new file beside it, on disk before it takes the old one's name
// (see WholeFile), so that a crash at any moment leaves either the old file
// or the new one. The new file keeps the old one's permission bits, owner
// and group (a new file gets the bits the umask allows). A symbolic link is
// followed to the file it names, which is replaced; the link stays. A file
// that this user may not write, that another user owns and this user may
// not give back to them, or that is not a regular file, is left alone.
// Throws std::runtime_error, naming the file and the reason, when the file
// cannot be written.
void ReplaceFile(const std::string& path, const std::string& contents);

} // namespace sys
