#pragma once
#include <string>
#include <unordered_map>
#include <vector>

// The files that conversions under way write, so that two of them never
// write one file. A path is known by every name that may reach the same
// file: as written; as its folder (resolved by the file system, links
// included) and its name without regard to letter case, so that a.JPG and
// a.jpg meet wherever the file system may take them for one file, even
// before either exists; and, for a file that exists, as the file itself,
// so that a hard link meets its other names. Paths that meet by one of
// them are taken for the same file: at worst two conversions that could
// have run together run one after the other.
class TPathClaims {
public:
    using Keys = std::vector<std::string>;

    // The names of these paths, as they stand on the file system now.
    static Keys KeysOf(const std::vector<std::string>& paths);

    bool Meets(const Keys& keys) const;
    void Claim(const Keys& keys);
    void Release(const Keys& keys);

private:
    std::unordered_map<std::string, int> claimed_;
};
