#pragma once
#include <string>

namespace sys {

// The folder that holds `path`, without a trailing "/": "/" for a name at
// the root, "." for a bare name.
std::string FolderOf(const std::string& path);

// The last part of `path`, after its last "/".
std::string NameOf(const std::string& path);

} // namespace sys
