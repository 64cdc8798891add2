#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Status.h"

namespace imaging {

// Largest source file read; far above any picture the decoders accept.
inline constexpr std::uint64_t kMaxSourceBytes = std::uint64_t(1) << 30;

// A regular file open for reading, closed when this goes.
class SourceFile {
public:
    SourceFile() = default;
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;
    ~SourceFile();

    // Opens the regular file at `path`. Anything else (a folder, a FIFO, a
    // device) is refused without waiting on it, and so is a file larger
    // than kMaxSourceBytes.
    Status Open(const std::string& path);

    int descriptor() const { return fd_; }
    std::uint64_t size() const { return size_; }

    // Reads up to `length` bytes from `offset` on, without moving the file
    // position; fewer at the end of the file.
    Status ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t length, std::size_t& read) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The whole of an open file, from its first byte.
Status ReadWholeFile(const SourceFile& file, std::vector<std::uint8_t>& bytes);

// Opens and reads the whole regular file at `path` (see SourceFile::Open).
Status ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

} // namespace imaging
