/*
 * Reads or resets the orientation held in a TIFF block. Both functions go through
 * FindOrientationValue, which checks that IFD0's entry table lies within the block, so they use
 * the offset it returns without another check.
 */
#include "imaging/Exif.h"

#include <optional>

#include "imaging/TiffBytes.h"

namespace imaging {
namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;

// Offset of the orientation value (a SHORT in the entry's value field) in
// IFD0, when the block is sound enough to have one.
std::optional<std::size_t> FindOrientationValue(std::span<const std::uint8_t> exif)
{
    const std::optional<TiffOrder> tiff = ReadTiffHeader(exif);
    if (!tiff)
        return std::nullopt;
    const std::size_t ifd = tiff->U32(exif, 4);
    if (!Fits(exif, ifd, 2))
        return std::nullopt;
    const std::size_t entries = tiff->U16(exif, ifd);
    if (!Fits(exif, ifd + 2, entries * kTiffEntrySize))
        return std::nullopt;
    for (std::size_t i = 0; i < entries; ++i) {
        // Entries follow the two-byte count: with IFD0 at 8, entry 1 starts at 8 + 2 + 12 = 22 and
        // its value at 30.
        const std::size_t entry = ifd + 2 + i * kTiffEntrySize;
        if (tiff->U16(exif, entry) != kOrientationTag)
            continue;
        // The first matching entry decides; a later duplicate is not looked at.
        if (tiff->U16(exif, entry + 2) != kTypeShort || tiff->U32(exif, entry + 4) != 1)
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
    // A found offset implies a non-empty block, so exif[0] can be read; 'M' marks big-endian
    // order.
    const int value = TiffOrder{exif[0] == 'M'}.U16(exif, *at);
    return value >= 1 && value <= 8 ? value : 1;
}

void ResetExifOrientation(std::vector<std::uint8_t>& exif)
{
    auto at = FindOrientationValue(exif);
    if (!at)
        return;
    TiffOrder{exif[0] == 'M'}.Put16(exif, *at, 1);
}

} // namespace imaging
