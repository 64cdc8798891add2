#include "system/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <string_view>

#include "system/WildcardMatch.h"

namespace sys {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

EntryKind KindOfMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISREG(mode))
        return EntryKind::File;
    return EntryKind::Other;
}

// What a symbolic link in the open folder points to.
EntryKind KindOfLinkTarget(int folder, const char* name)
{
    struct stat target;
    if (fstatat(folder, name, &target, 0) != 0)
        return EntryKind::Other; // broken link
    const EntryKind kind = KindOfMode(target.st_mode);
    return kind == EntryKind::Folder ? EntryKind::FolderLink : kind;
}

// The file system gives the type in the entry itself; only links, and file
// systems that leave it unknown, need a look at the inode.
EntryKind KindOf(int folder, const dirent& entry)
{
    switch (entry.d_type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
        return KindOfLinkTarget(folder, entry.d_name);
    case DT_UNKNOWN: {
        struct stat own;
        if (fstatat(folder, entry.d_name, &own, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryKind::Other;
        if (S_ISLNK(own.st_mode))
            return KindOfLinkTarget(folder, entry.d_name);
        return KindOfMode(own.st_mode);
    }
    default:
        return EntryKind::Other;
    }
}

bool IsDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

// Every entry of `folder` whose name `wanted` accepts.
template <class NameTest>
std::vector<FolderEntry> ReadFolder(const std::string& folder, NameTest wanted)
{
    std::vector<FolderEntry> entries;
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return entries;
    const int fd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (IsDotOrDotDot(name) || !wanted(name))
            continue;
        entries.push_back({std::string(name), KindOf(fd, *entry)});
    }
    return entries;
}

} // namespace

std::vector<FolderEntry> ListFolder(const std::string& folderAndPattern)
{
    const std::size_t slash = folderAndPattern.rfind('/');
    std::string folder;
    std::string_view pattern(folderAndPattern);
    if (slash == std::string::npos) {
        folder = ".";
    } else {
        folder = slash == 0 ? "/" : folderAndPattern.substr(0, slash);
        pattern.remove_prefix(slash + 1);
    }
    if (pattern.empty())
        return {}; // an empty pattern finds nothing: no need to open the folder
    return ReadFolder(folder, [pattern](std::string_view name) { return WildcardMatch(pattern, name); });
}

std::vector<FolderEntry> ListWholeFolder(const std::string& folder)
{
    return ReadFolder(folder, [](std::string_view) { return true; });
}

} // namespace sys
