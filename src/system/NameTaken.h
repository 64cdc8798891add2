#pragma once
#include <string>

namespace sys {

// Something has the name `path`: a file, a folder, a link (never followed,
// so a dangling one counts too).
bool NameTaken(const std::string& path);

// A new file placed at `path` would have to replace something: the name is
// taken by anything but an empty regular file, which holds nothing to lose
// (and is what a power cut leaves of a placement, see WholeFile::PlaceNew).
bool NameTakenForNewFile(const std::string& path);

} // namespace sys
