#pragma once
#include <sys/types.h>

#include <compare>
#include <optional>
#include <string>

// Which file a path names, links and letter case resolved by the file
// system itself.
struct TFileId {
    dev_t device;
    ino_t inode;
    auto operator<=>(const TFileId&) const = default;
};
std::optional<TFileId> FileIdOf(const std::string& path);
