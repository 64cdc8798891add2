/*
 * Walks down from an open root, opening each path component relative to the descriptor of the one
 * before.
 */
#include "system/FolderBeneath.h"

#include <fcntl.h>

#include <cerrno>

#include "system/RealFolder.h"

namespace sys {

namespace {

// The final slash makes the prefix test match whole components: "/a/b/" does not begin "/a/bc/".
std::string WithSlash(const std::string& folder) { return folder.ends_with('/') ? folder : folder + "/"; }

} // namespace

Descriptor OpenFolderBeneath(int root, const std::string& rootPath, const std::string& folder)
{
    const std::string base = WithSlash(rootPath);
    const std::string full = WithSlash(folder);
    if (!full.starts_with(base)) {
        errno = EXDEV;
        return Descriptor();
    }
    // A duplicate, so the caller's root stays open; it is the result when folder is the root
    // itself.
    Descriptor current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    std::size_t at = base.size();
    while (current.fd() >= 0 && at < full.size()) {
        const std::size_t slash = full.find('/', at);
        // Always found, since full ends in a slash.
        const std::string component = full.substr(at, slash - at);
        at = slash + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            errno = EXDEV;
            return Descriptor();
        }
        current = OpenRealFolderAt(current.fd(), component);
    }
    return current;
}

std::string PathThrough(int folder, const std::string& name)
{
    return "/proc/self/fd/" + std::to_string(folder) + "/" + name;
}

} // namespace sys
