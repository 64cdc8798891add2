#pragma once
#include <string>

namespace sys {

// Copies a regular file to `target`, a name nothing has yet: the copy, with
// the source's permission bits and times (and its owner and group where
// permitted), is written whole and on disk before it takes that name (see
// WholeFile). Returns 0, or the error number of what failed: EEXIST when
// something has the name already, which stays as it was; EINVAL when the
// source is no regular file. On failure nothing of the copy is left.
[[nodiscard]] int CopyFileAsNew(const std::string& source, const std::string& target);

// Both are regular files (links followed) holding the same bytes.
bool SameContent(const std::string& a, const std::string& b);

} // namespace sys
