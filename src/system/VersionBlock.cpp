/*
 * Reads the version record out of an ELF file by walking its section headers, without loading or
 * running it. ReadVersionBlock opens the file and ReadFromElf goes from header to section table to
 * name table to the named section. Offsets and sizes come from the file itself, so ReadAt checks
 * each range against the file's real size before reading.
 */
#include "system/VersionBlock.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "system/Descriptor.h"

namespace sys {
namespace {

// Reads exactly `size` bytes at `offset`, within a file of `fileSize` bytes.
bool ReadAt(int fd, std::uint64_t fileSize, std::uint64_t offset, void* to, std::size_t size)
{
    // Subtracting instead of adding keeps a huge offset from wrapping round: in a file of 100
    // bytes, offset 90 and size 20 fail because 20 > 10.
    if (offset > fileSize || size > fileSize - offset)
        return false;
    auto* bytes = static_cast<char*>(to);
    while (size > 0) {
        const ssize_t n = ::pread(fd, bytes, size, static_cast<off_t>(offset));
        if (n <= 0)
            return false;
        bytes += n, offset += std::uint64_t(n), size -= std::size_t(n);
    }
    return true;
}

// A section-name table larger than this is not one a linker wrote.
constexpr std::uint64_t kMaxNameTable = 1 << 20;

std::optional<FixedFileInfo> ReadFromElf(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);

    Elf64_Ehdr header;
    // The last test also refuses a file with no sections, so that indexing `sections` by
    // e_shstrndx stays in range.
    if (!ReadAt(fd, size, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(fd, size, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
        return std::nullopt;
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    if (names.sh_size > kMaxNameTable)
        return std::nullopt;
    // The extra zero byte stops strcmp when the table's last name is unterminated.
    std::vector<char> table(names.sh_size + 1, '\0');
    if (!ReadAt(fd, size, names.sh_offset, table.data(), names.sh_size))
        return std::nullopt;

    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.sh_size || std::strcmp(&table[section.sh_name], kVersionSection) != 0)
            continue;
        FixedFileInfo block;
        // A NOBITS section has no bytes in the file to read. The first section with the name
        // decides: a bad one ends the search.
        if (section.sh_type == SHT_NOBITS || section.sh_size < sizeof block ||
            !ReadAt(fd, size, section.sh_offset, &block, sizeof block) || block.Signature != kVersionSignature)
            return std::nullopt;
        return block;
    }
    return std::nullopt;
}

} // namespace

std::optional<FixedFileInfo> ReadVersionBlock(const std::string& path)
{
    // O_NONBLOCK: a FIFO in place of the file must not keep us waiting.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd() < 0)
        return std::nullopt;
    return ReadFromElf(file.fd());
}

std::optional<FixedFileInfo> RunningExecutableVersion() { return ReadVersionBlock("/proc/self/exe"); }

} // namespace sys
