#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// What test files hold, read and written whole: as a string of bytes or as
// a vector of them. Reading a file that cannot be read throws, so that a
// missing file fails the test instead of passing for an empty one.
namespace testing_support {

// A whole file's bytes as a string.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes as the whole file; throws when it cannot be written.
inline void WriteText(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadBytes(const std::string& path)
{
    const std::string text = ReadText(path);
    return Bytes(text.begin(), text.end());
}

// Writes the whole file and gives it the permission bits `mode`.
inline void WriteBytes(const std::string& path, const Bytes& bytes, mode_t mode = 0644)
{
    WriteText(path, std::string(bytes.begin(), bytes.end()));
    if (::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot change the mode of " + path);
}

} // namespace testing_support
