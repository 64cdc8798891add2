/*
 * Reaches an image's folder by descriptor and locks the image inside it, turning each failure into
 * a sentence for the user. Reach must succeed before the rest, since Hold and Unchanged build
 * their paths through folder_. Hold then records the locked file's state, against which Unchanged
 * later compares whatever bears the name.
 */
#include "batch/RowHold.h"

#include <cerrno>
#include <cstring>

#include "system/FileLock.h"
#include "system/FolderBeneath.h"

namespace {

std::string FolderFault(const std::string& folder, int error)
{
    if (error == ELOOP)
        return "le dossier « " + folder + " » passe par un lien symbolique (remplacé pendant le traitement ?)";
    if (error == ENOTDIR)
        return "« " + folder + " » n'est plus un dossier";
    if (error == ENOENT)
        return "le dossier « " + folder + " » n'existe plus";
    if (error == EXDEV)
        return "le dossier « " + folder + " » n'est pas dans le dossier choisi";
    return "dossier « " + folder + " » inaccessible : " + std::strerror(error);
}

} // namespace

std::string TRowHold::Reach(const TRunRoot& root, const std::string& folder)
{
    if (!root.Opened())
        return FolderFault(root.Path(), root.Error());
    folder_ = root.Open(folder);
    return folder_.fd() < 0 ? FolderFault(folder, errno) : std::string();
}

std::string TRowHold::Hold(const std::string& name)
{
    lock_ = sys::LockFileAt(At(name));
    if (lock_.fd() < 0) {
        // EWOULDBLOCK means the lock is already taken, which is told apart from a file that cannot
        // be opened or locked at all.
        heldElsewhere_ = errno == EWOULDBLOCK;
        return heldElsewhere_ ? std::string("une autre instance de Tavelune traite cette image")
                              : std::string("image illisible : ") + std::strerror(errno);
    }
    // Asks the locked descriptor, not the name, so held_ describes the locked file even if the
    // name has since passed to another one.
    if (::fstat(lock_.fd(), &held_) != 0)
        return std::string("image illisible : ") + std::strerror(errno);
    return {};
}

std::string TRowHold::At(const std::string& name) const { return sys::PathThrough(folder_.fd(), name); }

bool TRowHold::Unchanged(const std::string& name) const
{
    struct stat now {};
    // Device and inode reveal a file replaced under the same name; size and modification time
    // reveal one rewritten in place. A name that can no longer be read counts as changed.
    return ::stat(At(name).c_str(), &now) == 0 && now.st_dev == held_.st_dev && now.st_ino == held_.st_ino &&
        now.st_size == held_.st_size && now.st_mtim.tv_sec == held_.st_mtim.tv_sec &&
        now.st_mtim.tv_nsec == held_.st_mtim.tv_nsec;
}
