#pragma once
#include <string>

namespace sys {

// Creates the folder `path` (not its parents), with the bits the umask
// allows, and flushes the folder that holds it, so that the new name
// reaches the disk before what is written in it. 0 when it is made, or when
// a folder (or a link to one) is there already and is used as it is;
// otherwise the error number (EEXIST for something that is no folder).
[[nodiscard]] int CreateFolder(const std::string& path);

} // namespace sys
