#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every entry under the folder, as paths relative to it, sorted.
inline std::vector<std::string> Tree(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.push_back(entry.path().lexically_relative(folder).string()); // links named, not followed
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testing_support
