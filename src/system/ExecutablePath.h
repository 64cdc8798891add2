#pragma once
#include <string>

namespace sys {

// The full path of the running executable; empty if the system cannot tell it.
std::string ExecutablePath();

// The folder of the running executable, ending in "/"; empty if the system
// cannot tell it.
std::string ExecutableFolder();

} // namespace sys
