/*
 * Both public functions share one lookup, which reads the environment anew on each call and asks
 * for the home folder only when the variable holds no absolute path.
 */
#include "system/XdgFolders.h"

#include <cstdlib>
#include <stdexcept>

#include <pwd.h>
#include <unistd.h>

namespace sys {

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    throw std::runtime_error("Dossier personnel introuvable");
}

// A relative value is not a valid base folder and counts as unset.
std::string BaseFolder(const char* variable, const char* underHome)
{
    std::string folder;
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        folder = value;
    else
        folder = HomeFolder() + "/" + underHome;
    // The size test keeps a lone "/" as the root instead of emptying it, while "/data//" becomes
    // "/data".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string XdgConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }
std::string XdgCacheHome() { return BaseFolder("XDG_CACHE_HOME", ".cache"); }

} // namespace sys
