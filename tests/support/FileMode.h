#pragma once
#include <sys/stat.h>

#include <stdexcept>
#include <string>

// What kind of entry a path names and its permission bits, for the entry
// itself: a symbolic link is not followed.
namespace testing_support {

// The permission bits (with set-id and sticky bits); throws when nothing is there.
inline mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        throw std::runtime_error("nothing at " + path);
    return st.st_mode & 07777;
}

// A folder, not a link to one.
inline bool IsRealFolder(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace testing_support
