/*
 * Turns paths into text keys and counts the claims on each. Two sets of paths conflict when they
 * share one key. Release needs the very keys given to Claim: asking KeysOf again after a write may
 * give others, as a new file gains a "file" key.
 */
#include "conversion/PathClaims.h"

#include <sys/stat.h>

#include <QString>

namespace {

std::string IdText(const struct stat& info) { return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino); }

// Full case folding of the name where it is UTF-8; bytes that are not
// fold to one replacement character, which only makes more names meet.
std::string Folded(const std::string& name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded().toStdString();
}

} // namespace

TPathClaims::Keys TPathClaims::KeysOf(const std::vector<std::string>& paths)
{
    Keys keys;
    for (const std::string& path : paths) {
        keys.push_back("path " + path);
        const std::size_t slash = path.rfind('/');
        // "a.jpg" gives ".", "/a.jpg" gives "/", "/p/a.jpg" gives "/p".
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (struct stat info{}; ::stat(folder.c_str(), &info) == 0)
            keys.push_back("name " + IdText(info) + "/" + Folded(name));
        if (struct stat info{}; ::stat(path.c_str(), &info) == 0)
            keys.push_back("file " + IdText(info));
    }
    return keys;
}

bool TPathClaims::Meets(const Keys& keys) const
{
    for (const std::string& key : keys)
        if (claimed_.contains(key))
            return true;
    return false;
}

void TPathClaims::Claim(const Keys& keys)
{
    // Counted, since one set can hold a key twice: "/p/a.jpg" and "/p/A.jpg" share their "name"
    // key, which then needs two releases.
    for (const std::string& key : keys)
        ++claimed_[key];
}

void TPathClaims::Release(const Keys& keys)
{
    for (const std::string& key : keys)
        if (auto it = claimed_.find(key); it != claimed_.end() && --it->second == 0)
            claimed_.erase(it);
}
