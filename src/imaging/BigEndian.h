#pragma once
#include <cstdint>

namespace imaging {

// Integers stored most significant byte first, as JPEG segments and PNG
// chunks hold them. The caller knows the bytes are there.
inline std::uint16_t BigEndian16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }
inline std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

} // namespace imaging
