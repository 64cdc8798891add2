#include "batch/BackupCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/Backup.h"
#include "system/FileCopy.h"
#include "system/FlushFolder.h"

namespace {

// The two names are one entry of the file system: the same file, or the
// same link, never a link to the other.
bool SameEntry(const std::string& a, const std::string& b)
{
    struct stat first {
    }, second{};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
        first.st_ino == second.st_ino;
}

} // namespace

std::string TBackupCopy::Make(const std::string& source, const std::string& folder, const std::string& name)
{
    path_ = folder + name;
    source_ = source;
    const int error = sys::MakeBackup(source, path_);
    if (error == 0 || (error == EEXIST && SameEntry(path_, source))) {
        made_ = true;
        original_ = FileIdOf(source);
        return {};
    }
    if (error == EEXIST && sys::SameContent(path_, source)) {
        // Not made by this run: never taken back by it.
        made_ = false;
        return {};
    }
    if (error == EEXIST)
        return "la copie « " + name + " » existe déjà et n'est pas remplacée";
    return std::string("copie de l'original impossible : ") + std::strerror(error);
}

void TBackupCopy::Undo()
{
    // A converter's file that took the source's name before a last flush
    // failed leaves the backup as the only original.
    if (!made_ || FileIdOf(source_) != original_)
        return;
    // Should the removal not reach the disk, the backup is back after a
    // power cut as a second name of the untouched source: nothing is lost.
    if (::unlink(path_.c_str()) == 0)
        (void)sys::FlushFolderOf(path_);
    made_ = false;
}
