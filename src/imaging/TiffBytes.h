#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace imaging {

// The integers of a TIFF structure (an EXIF block) in its byte order. The
// callers check every offset with Fits first.
struct TiffOrder {
    bool bigEndian = false;

    std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) const
    {
        return bigEndian ? std::uint16_t(bytes[at] << 8 | bytes[at + 1])
                         : std::uint16_t(bytes[at + 1] << 8 | bytes[at]);
    }
    std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) const
    {
        const std::uint32_t first = U16(bytes, at), second = U16(bytes, at + 2);
        return bigEndian ? first << 16 | second : second << 16 | first;
    }
    void Put16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value) const
    {
        bytes[at + (bigEndian ? 0 : 1)] = std::uint8_t(value >> 8);
        bytes[at + (bigEndian ? 1 : 0)] = std::uint8_t(value);
    }
    void Put32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) const
    {
        Put16(bytes, at + (bigEndian ? 0 : 2), std::uint16_t(value >> 16));
        Put16(bytes, at + (bigEndian ? 2 : 0), std::uint16_t(value));
    }
};

// Whether `length` bytes from `offset` lie inside the block, without
// overflow whatever the two hold.
inline bool Fits(std::span<const std::uint8_t> bytes, std::uint64_t offset, std::uint64_t length)
{
    return offset <= bytes.size() && length <= bytes.size() - offset;
}

// The byte order of a block that starts with a TIFF header ("II*\0" or
// "MM\0*" and the offset of IFD0); none when it does not.
inline std::optional<TiffOrder> ReadTiffHeader(std::span<const std::uint8_t> bytes)
{
    if (!Fits(bytes, 0, 8))
        return std::nullopt;
    TiffOrder order;
    if (bytes[0] == 'M' && bytes[1] == 'M')
        order.bigEndian = true;
    else if (!(bytes[0] == 'I' && bytes[1] == 'I'))
        return std::nullopt;
    if (order.U16(bytes, 2) != 42)
        return std::nullopt;
    return order;
}

// An entry of an IFD: tag, type, count, then the value or its offset.
inline constexpr std::size_t kTiffEntrySize = 12;

} // namespace imaging
