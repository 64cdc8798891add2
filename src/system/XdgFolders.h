#pragma once
#include <string>

namespace sys {

// The user's base folders for settings and caches, without a trailing "/":
// $XDG_CONFIG_HOME and $XDG_CACHE_HOME when they hold an absolute path,
// else ~/.config and ~/.cache. The home folder is $HOME, else the one the
// user database gives. Throws std::runtime_error when there is no home.
std::string XdgConfigHome();
std::string XdgCacheHome();

} // namespace sys
