#include "batch/BackupCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/OutputGuard.h"
#include "system/PathParts.h"

namespace {

// Flushes a folder, so that a name made or removed in it is on the disk.
void FlushFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string TBackupCopy::Make(const std::string& source, const std::string& folder, const std::string& name)
{
    path_ = folder + name;
    if (::link(source.c_str(), path_.c_str()) == 0) {
        made_ = true;
        FlushFolder(folder);
        return {};
    }
    const int error = errno;
    if (error == EEXIST) {
        if (const auto backup = FileIdOf(path_); backup && backup == FileIdOf(source)) {
            made_ = true;
            return {};
        }
        return "la copie « " + name + " » existe déjà et n'est pas remplacée";
    }
    return std::string("copie de l'original impossible : ") + std::strerror(error);
}

void TBackupCopy::Undo()
{
    if (!made_)
        return;
    if (::unlink(path_.c_str()) == 0)
        FlushFolder(sys::FolderOf(path_));
    made_ = false;
}
