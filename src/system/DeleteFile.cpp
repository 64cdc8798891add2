#include "system/DeleteFile.h"

#include <unistd.h>

namespace sys {

// unlink() refuses folders and never follows a link.
bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

} // namespace sys
