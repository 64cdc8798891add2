#pragma once
#include <string>
#include <vector>

namespace sys {

// The full path of the program `name` in the folders of $PATH, the first
// regular file there that this user may run; empty when there is none. Only
// absolute entries of $PATH are searched: an empty or relative one would
// run whatever lies in the current folder.
std::string FindProgram(const std::string& name);

// Starts the program at `path` with `arguments` (each exactly one argv
// element) on its own, without waiting for it: it is not our child, so it
// never lingers as a zombie and outlives the program. True once the program
// has started; false when it could not be (missing, not executable, no
// resources), with nothing left behind.
bool StartDetached(const std::string& path, const std::vector<std::string>& arguments);

} // namespace sys
