#pragma once
#include <optional>
#include <string>

namespace sys {

// The folder that a path handed to the program from outside (its command
// line, a drop from the file manager) stands for: the path itself when it
// names a folder (a link to one included), else the folder that holds it.
// The result is absolute (a relative path is taken from the current
// folder), with "." parts and doubled or trailing "/" removed; nullopt when
// nothing exists at the path.
std::optional<std::string> FolderToOpen(const std::string& path);

} // namespace sys
