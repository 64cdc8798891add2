#pragma once
#include <string>

#include "system/Descriptor.h"

// The folder the rows were found in, opened once for a whole run or
// restore: every row's folder is reached from it without following a link.
// When it could not be opened, each row tells why, by its error.
class TRunRoot {
public:
    explicit TRunRoot(std::string path);

    const std::string& Path() const { return path_; }
    bool Opened() const { return folder_.fd() >= 0; }
    // Why it could not be opened (an errno value), when it could not.
    int Error() const { return error_; }
    // The folder `folder` beneath it (see sys::OpenFolderBeneath): -1, with
    // errno set, when it cannot be reached.
    sys::Descriptor Open(const std::string& folder) const;

private:
    std::string path_;
    sys::Descriptor folder_;
    int error_ = 0;
};
