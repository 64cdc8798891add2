/*
 * Both functions split at the last "/"; without one, npos + 1 wraps to 0 and NameOf returns
 * everything.
 */
#include "system/PathParts.h"

namespace sys {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

} // namespace sys
