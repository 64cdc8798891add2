/*
 * Opens the root folder once and keeps the descriptor, or the error, for later requests.
 */
#include "batch/RunRoot.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "system/FolderBeneath.h"

// errno is read right after the open because error_ is declared after folder_; moving the members
// would break that. Its value matters only when the open failed.
TRunRoot::TRunRoot(std::string path)
    : path_(std::move(path)), folder_(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), error_(errno)
{
}

sys::Descriptor TRunRoot::Open(const std::string& folder) const
{
    if (!Opened()) {
        errno = error_;
        return sys::Descriptor();
    }
    return sys::OpenFolderBeneath(folder_.fd(), path_, folder);
}
