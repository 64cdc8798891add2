#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace sys {

// The executable's version block: a fixed-file-info record of thirteen
// 32-bit words (52 bytes), kept in an ELF section of its own so that it can
// be read back from the file without running anything.
inline constexpr const char kVersionSection[] = ".tavelune_version";
inline constexpr std::uint32_t kVersionSignature = 0xFEEF04BD;
inline constexpr std::uint32_t kVersionStructure = 0x00010000;

struct FixedFileInfo {
    std::uint32_t Signature;
    std::uint32_t StrucVersion;
    std::uint32_t FileVersionMS; // major << 16 | minor
    std::uint32_t FileVersionLS; // release << 16 | build
    std::uint32_t ProductVersionMS;
    std::uint32_t ProductVersionLS;
    std::uint32_t FileFlagsMask;
    std::uint32_t FileFlags;
    std::uint32_t FileOS;
    std::uint32_t FileType;
    std::uint32_t FileSubtype;
    std::uint32_t FileDateMS;
    std::uint32_t FileDateLS;
};
static_assert(sizeof(FixedFileInfo) == 52);

// The version block of the ELF file at `path`; none when the file cannot be
// read, is not an ELF file of this machine's kind, has no such section, or
// the section is shorter than 52 bytes or lacks the signature.
std::optional<FixedFileInfo> ReadVersionBlock(const std::string& path);

// The version block of the running executable's own file.
std::optional<FixedFileInfo> RunningExecutableVersion();

} // namespace sys
