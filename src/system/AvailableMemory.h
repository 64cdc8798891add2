#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sys {

struct MemoryRoom {
    // What the machine has in all (MemTotal), and what new work may still
    // take without pushing other pages out to swap: MemAvailable, lowered to
    // what the control groups we run in still allow.
    std::uint64_t total = 0;
    std::uint64_t available = 0;
};

// Reads /proc/meminfo and, for our control group and each of its parents,
// its limits less what it holds: memory.max and memory.high less
// memory.current (cgroup v2), memory.limit_in_bytes less
// memory.usage_in_bytes (the v1 memory controller). Nothing when
// /proc/meminfo cannot be read. The folders are parameters so that tests
// can give a tree of their own.
std::optional<MemoryRoom> AvailableMemory(const std::string& procFolder = "/proc",
                                          const std::string& cgroupFolder = "/sys/fs/cgroup");

} // namespace sys
