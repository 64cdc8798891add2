#pragma once
#include <string>
#include <vector>

namespace sys {

// Makes sure that base/names[0]/names[1]/... is a chain of real folders that
// belong to this user and that nobody else may read or enter (mode 0700),
// creating what is missing; returns the last one's path, ending in "/".
//
// `base` itself is created (0700, with its missing parents) when absent and
// is followed as it is, links included: it is the user's own choice of place.
// Below it nothing is followed: a symbolic link where a folder should be is
// removed and replaced by a real folder; a folder of another owner, or a file
// that is not a folder, is refused with std::runtime_error, as is a base that
// others may write into without the sticky bit (they could swap our folder).
std::string MakePrivateFolder(const std::string& base, const std::vector<std::string>& names);

} // namespace sys
