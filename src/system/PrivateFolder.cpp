/*
 * Builds the chain one level at a time, opening each folder relative to the descriptor of the one
 * above, so that a level already checked is not looked up by its path again. The base is created
 * and opened by path first; each name below it then goes through OpenPrivateChild. Failures end in
 * Refuse, which throws, so a path comes back only when the whole chain has passed.
 */
#include "system/PrivateFolder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/Descriptor.h"

namespace sys {

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& why)
{
    throw std::runtime_error("Le dossier " + path + " ne peut pas servir : " + why);
}

// mkdir -p with mode 0700 for every folder it has to create.
void CreateWithParents(const std::string& path)
{
    // Starting at 1 skips the root's slash: "/a/b" makes "/a", then, with slash at npos, the whole
    // "/a/b".
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            Refuse(path, std::strerror(errno));
        if (slash == std::string::npos)
            return;
    }
}

Descriptor OpenBase(const std::string& base)
{
    if (base.empty() || base.front() != '/')
        Refuse(base, "ce n'est pas un chemin absolu");
    CreateWithParents(base);
    Descriptor folder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd() < 0)
        Refuse(base, std::strerror(errno));
    struct stat st {};
    if (::fstat(folder.fd(), &st) != 0)
        Refuse(base, std::strerror(errno));
    // With the sticky bit, as on /tmp, others may add entries but not rename or remove ours.
    if ((st.st_mode & S_IWOTH) != 0 && (st.st_mode & S_ISVTX) == 0)
        Refuse(base, "tout le monde peut y écrire");
    return folder;
}

// Opens (creating it first when absent) the folder `name` inside `parent`
// without following a link, and makes it this user's alone.
Descriptor OpenPrivateChild(const Descriptor& parent, const std::string& name, const std::string& path)
{
    // The second round comes only after a link was removed; a link found again then ends in the
    // refusal below the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::mkdirat(parent.fd(), name.c_str(), 0700) != 0 && errno != EEXIST)
            Refuse(path, std::strerror(errno));
        Descriptor child(::openat(parent.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (child.fd() < 0) {
            struct stat st {};
            // The open fails for a link and for a plain file alike; this look at the entry itself
            // tells them apart.
            if (::fstatat(parent.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                // A link planted where our folder goes: remove the link
                // (never what it points to) and make the folder.
                if (::unlinkat(parent.fd(), name.c_str(), 0) != 0)
                    Refuse(path, "un lien y a été placé et ne peut pas être retiré");
                continue;
            }
            Refuse(path, "ce n'est pas un dossier");
        }
        struct stat st {};
        if (::fstat(child.fd(), &st) != 0)
            Refuse(path, std::strerror(errno));
        if (st.st_uid != ::geteuid())
            Refuse(path, "il appartient à un autre utilisateur");
        // An existing folder may have any mode, and the umask can take bits from a new one;
        // special bits count too, so 02700 becomes 0700.
        if ((st.st_mode & 07777) != 0700 && ::fchmod(child.fd(), 0700) != 0)
            Refuse(path, std::strerror(errno));
        return child;
    }
    Refuse(path, "un lien y revient sans cesse");
}

} // namespace

std::string MakePrivateFolder(const std::string& base, const std::vector<std::string>& names)
{
    Descriptor folder = OpenBase(base);
    std::string path = base.back() == '/' ? base : base + "/";
    for (const std::string& name : names) {
        // Each name has to be exactly one level: "a/b" or ".." would reach folders that were not
        // checked.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            Refuse(path + name, "nom de dossier invalide");
        path += name + "/";
        folder = OpenPrivateChild(folder, name, path);
    }
    return path;
}

} // namespace sys
