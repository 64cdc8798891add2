#pragma once
#include <string>

namespace sys {

// Something has the name `path`: a file, a folder, a link (never followed,
// so a dangling one counts too).
bool NameTaken(const std::string& path);

} // namespace sys
