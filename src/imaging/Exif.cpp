#include "imaging/Exif.h"

#include <optional>

namespace imaging {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::size_t kEntrySize = 12;

// Reads integers of the block's byte order; every read is bounds-checked
// by the callers through `fits`.
struct TiffReader {
    std::span<const std::uint8_t> bytes;
    bool bigEndian = false;

    bool fits(std::size_t offset, std::size_t length) const
    {
        return offset <= bytes.size() && length <= bytes.size() - offset;
    }
    std::uint16_t u16(std::size_t at) const
    {
        return bigEndian ? std::uint16_t(bytes[at] << 8 | bytes[at + 1])
                         : std::uint16_t(bytes[at + 1] << 8 | bytes[at]);
    }
    std::uint32_t u32(std::size_t at) const
    {
        std::uint32_t high = u16(at), low = u16(at + 2);
        return bigEndian ? high << 16 | low : low << 16 | high;
    }
};

// Offset of the orientation value (a SHORT in the entry's value field) in
// IFD0, when the block is sound enough to have one.
std::optional<std::size_t> FindOrientationValue(std::span<const std::uint8_t> exif)
{
    TiffReader tiff{exif};
    if (!tiff.fits(0, 8))
        return std::nullopt;
    if (exif[0] == 'M' && exif[1] == 'M')
        tiff.bigEndian = true;
    else if (!(exif[0] == 'I' && exif[1] == 'I'))
        return std::nullopt;
    if (tiff.u16(2) != 42)
        return std::nullopt;
    std::size_t ifd = tiff.u32(4);
    if (!tiff.fits(ifd, 2))
        return std::nullopt;
    std::size_t entries = tiff.u16(ifd);
    if (!tiff.fits(ifd + 2, entries * kEntrySize))
        return std::nullopt;
    for (std::size_t i = 0; i < entries; ++i) {
        std::size_t entry = ifd + 2 + i * kEntrySize;
        if (tiff.u16(entry) != kOrientationTag)
            continue;
        if (tiff.u16(entry + 2) != kTypeShort || tiff.u32(entry + 4) != 1)
            return std::nullopt;
        return entry + 8;
    }
    return std::nullopt;
}

} // namespace

int ReadExifOrientation(std::span<const std::uint8_t> exif)
{
    auto at = FindOrientationValue(exif);
    if (!at)
        return 1;
    int value = TiffReader{exif, exif[0] == 'M'}.u16(*at);
    return value >= 1 && value <= 8 ? value : 1;
}

void ResetExifOrientation(std::vector<std::uint8_t>& exif)
{
    auto at = FindOrientationValue(exif);
    if (!at)
        return;
    bool bigEndian = exif[0] == 'M';
    exif[*at] = bigEndian ? 0 : 1;
    exif[*at + 1] = bigEndian ? 1 : 0;
}

} // namespace imaging
