#include "system/AvailableMemory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace sys {
namespace {

std::optional<std::string> ReadSmallFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::optional<std::uint64_t> Number(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> NumberIn(const std::string& path)
{
    const std::optional<std::string> text = ReadSmallFile(path);
    return text ? Number(*text) : std::nullopt;
}

// A "Name:   1234 kB" line of /proc/meminfo, in bytes.
std::optional<std::uint64_t> MeminfoField(const std::string& meminfo, const std::string& name)
{
    const std::string key = "\n" + name + ":";
    const std::string text = "\n" + meminfo;
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    const std::optional<std::uint64_t> kilobytes = Number(std::string_view(text).substr(at + key.size()));
    return kilobytes ? std::optional(*kilobytes * 1024) : std::nullopt;
}

// How one hierarchy names its files.
struct Hierarchy {
    std::string mount;               // where it is mounted
    std::string group;               // our group in it, "/..."
    std::vector<std::string> limits; // files of a limit ("max" when none)
    std::string usage;               // the file of what the group holds
};

// Our groups, from /proc/self/cgroup: "0::/path" for the unified
// hierarchy, "N:...memory...:/path" for the v1 memory controller.
std::vector<Hierarchy> OwnGroups(const std::string& procFolder, const std::string& cgroupFolder)
{
    std::vector<Hierarchy> groups;
    const std::optional<std::string> text = ReadSmallFile(procFolder + "/self/cgroup");
    if (!text)
        return groups;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
        const std::string group = line.substr(second + 1);
        if (line.starts_with("0::"))
            groups.push_back({cgroupFolder, group, {"memory.max", "memory.high"}, "memory.current"});
        else if (controllers.find(",memory,") != std::string::npos)
            groups.push_back({cgroupFolder + "/memory", group, {"memory.limit_in_bytes"}, "memory.usage_in_bytes"});
    }
    return groups;
}

// What one group still allows: its lowest limit less what it holds.
std::optional<std::uint64_t> GroupRoom(const Hierarchy& hierarchy, const std::string& folder)
{
    std::optional<std::uint64_t> limit;
    for (const std::string& name : hierarchy.limits)
        if (const std::optional<std::uint64_t> value = NumberIn(folder + "/" + name))
            limit = std::min(limit.value_or(*value), *value);
    if (!limit)
        return std::nullopt;
    const std::uint64_t used = NumberIn(folder + "/" + hierarchy.usage).value_or(0);
    return *limit > used ? *limit - used : 0;
}

} // namespace

std::optional<MemoryRoom> AvailableMemory(const std::string& procFolder, const std::string& cgroupFolder)
{
    const std::optional<std::string> meminfo = ReadSmallFile(procFolder + "/meminfo");
    if (!meminfo)
        return std::nullopt;
    const std::optional<std::uint64_t> total = MeminfoField(*meminfo, "MemTotal");
    const std::optional<std::uint64_t> available = MeminfoField(*meminfo, "MemAvailable");
    if (!total || !available)
        return std::nullopt;
    MemoryRoom room{*total, *available};
    // A limit on any group above ours binds us as much as our own; a group
    // that is not there (another namespace's path) limits nothing.
    for (const Hierarchy& hierarchy : OwnGroups(procFolder, cgroupFolder))
        for (std::string path = hierarchy.group;;) {
            if (const std::optional<std::uint64_t> allowed = GroupRoom(hierarchy, hierarchy.mount + path))
                room.available = std::min(room.available, *allowed);
            if (path.empty() || path == "/")
                break;
            path.erase(std::max<std::size_t>(path.rfind('/'), 1));
        }
    return room;
}

} // namespace sys
