#include "system/PathParts.h"

namespace sys {

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryTemplateBeside(const std::string& path)
{
    return FolderOf(path) + "/." + path.substr(path.rfind('/') + 1) + ".XXXXXX";
}

} // namespace sys
