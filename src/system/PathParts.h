#pragma once
#include <string>

namespace sys {

// The folder that holds `path`, without a trailing "/": "/" for a name at
// the root, "." for a bare name.
std::string FolderOf(const std::string& path);

// A template for mkstemp() naming a hidden file beside `path`, in the same
// folder (so that a rename over `path` stays within one file system).
std::string TemporaryTemplateBeside(const std::string& path);

} // namespace sys
