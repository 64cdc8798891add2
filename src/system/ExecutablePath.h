#pragma once
#include <string>

namespace sys {

// The folder of the running executable, ending in "/"; empty if the system
// cannot tell it.
std::string ExecutableFolder();

} // namespace sys
