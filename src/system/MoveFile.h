#pragma once
#include <string>

namespace sys {

// Gives the entry `from` of the open folder `folder` the name `to`, where
// nothing has that name, then flushes the folder: 0 once the move is on
// disk, EEXIST (nothing changed) when something has the name, another error
// number otherwise. Atomic where the file system has a rename that refuses
// to replace, or hard links; on one with neither (FAT, exFAT through FUSE)
// the name is looked at just before a plain rename.
[[nodiscard]] int MoveToFreeName(int folder, const std::string& from, const std::string& to);

} // namespace sys
