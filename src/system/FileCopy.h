#pragma once
#include <string>

namespace sys {

// Copies a regular file to target, replacing a file of that name whole or
// not at all: the copy is written to a temporary file in the target's
// folder and renamed over the target only once complete (flushed to disk
// first when it replaces a file). A target that is a symbolic link is
// replaced itself, never written through. Returns 0, or the error number
// of what failed (EINVAL when the source is no regular file); on failure
// the target is as it was and no temporary file is left.
int CopyFileReplacing(const std::string& source, const std::string& target);

} // namespace sys
