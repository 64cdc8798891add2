#pragma once
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace testing_support {

// A whole file's bytes as a string; throws when it cannot be read.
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

} // namespace testing_support
