#pragma once
#include <string>
#include <vector>

namespace sys {

// What a listed entry is. A symbolic link counts as what it points to,
// except a link to a folder, which has a kind of its own: walking it could
// loop, and it is no file either, so a walker neither enters nor reports it.
enum class EntryKind {
    File,       // a regular file, or a link to one
    Folder,     // a real folder
    FolderLink, // a symbolic link to a folder
    Other,      // a device, pipe or socket, a broken link: nothing to read as a file
};

struct FolderEntry {
    std::string name; // the name's bytes exactly as the file system has them
    EntryKind kind;
};

// Lists the entries of a folder whose names match a wildcard pattern (see
// WildcardMatch), given as one string "folder/pattern": the folder is
// everything before the last "/" ("/" itself when that part is empty, the
// current folder when there is no "/"), the pattern everything after it.
// Hidden (dot) entries are listed; "." and ".." never are. The order is the
// file system's. A folder that cannot be opened yields no entries.
std::vector<FolderEntry> ListFolder(const std::string& folderAndPattern);

// Every entry of the folder at `folder` (a path, with or without a trailing
// "/"), as ListFolder lists them, in one read of the folder.
std::vector<FolderEntry> ListWholeFolder(const std::string& folder);

} // namespace sys
