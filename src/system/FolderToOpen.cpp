/*
 * Looks the path up first, following links, then works on its text alone: made absolute, tidied,
 * and cut before its last part when it names no folder.
 */
#include "system/FolderToOpen.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace sys {

namespace {

std::string CurrentFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string("/") : folder.string();
}

// Lexical clean-up only: ".." is kept, since through a link it does not
// lead where the text suggests.
std::string Tidy(const std::string& path)
{
    std::string tidy;
    std::size_t start = 0;
    // Each round takes the text up to the next "/", and start ends one past the size: "/a//./b/"
    // gives "", "a", "", ".", "b" and "", and becomes "/a/b".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            tidy += "/" + part;
        start = end + 1;
    }
    return tidy.empty() ? "/" : tidy;
}

} // namespace

std::optional<std::string> FolderToOpen(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    const std::string absolute = Tidy(path.front() == '/' ? path : CurrentFolder() + "/" + path);
    if (S_ISDIR(st.st_mode))
        return absolute;
    const std::size_t slash = absolute.rfind('/');
    // Tidy leaves no trailing "/", so the cut removes the name itself; "/notes.txt" has its slash
    // at 0 and gives "/".
    return slash == 0 ? std::string("/") : absolute.substr(0, slash);
}

} // namespace sys
