#include "imaging/JpegHeader.h"

#include <algorithm>
#include <cstring>

#include "imaging/Exif.h"
#include "imaging/JpegMarkers.h"

namespace imaging {
namespace {

constexpr std::uint8_t kApp1 = 0xE1;

bool IsStartOfFrame(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// SOF2, SOF6, SOF10 and SOF14 (the lossless ones, SOF3 and so on, are not
// decoded at all).
bool IsProgressive(std::uint8_t marker) { return (marker & 0x03) == 0x02; }

// The components of a frame header and their blocks, each component's
// sides scaled by its sampling factors against the largest ones and
// rounded up to whole blocks, as the decoder lays them out.
void ReadFrameComponents(std::span<const std::uint8_t> frame, JpegHeader& header)
{
    const std::size_t count = frame.size() > 5 ? frame[5] : 0;
    if (count == 0 || frame.size() < 6 + 3 * count)
        return;
    int hMax = 1, vMax = 1;
    for (std::size_t i = 0; i < count; ++i) {
        hMax = std::max(hMax, frame[6 + 3 * i + 1] >> 4);
        vMax = std::max(vMax, frame[6 + 3 * i + 1] & 0x0F);
    }
    header.components = static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t h = std::max(1, frame[6 + 3 * i + 1] >> 4), v = std::max(1, frame[6 + 3 * i + 1] & 0x0F);
        const std::uint64_t across = (std::uint64_t(header.stored.width) * h + 8 * hMax - 1) / (8 * hMax);
        const std::uint64_t down = (std::uint64_t(header.stored.height) * v + 8 * vMax - 1) / (8 * vMax);
        header.blocks += across * down;
    }
}

bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7); }

} // namespace

std::optional<JpegHeader> ReadJpegHeader(std::span<const std::uint8_t> data)
{
    const std::size_t n = data.size();
    if (n < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return std::nullopt;
    const auto be16 = [&](std::size_t at) { return (data[at] << 8) | data[at + 1]; };

    JpegHeader header;
    bool sawExif = false;
    std::size_t pos = 2;
    while (pos < n) {
        // Bytes outside a segment are skipped as the decoder does, then the
        // fill bytes before a marker.
        while (pos < n && data[pos] != 0xFF)
            ++pos;
        while (pos < n && data[pos] == 0xFF)
            ++pos;
        if (pos >= n)
            break;
        const std::uint8_t marker = data[pos++];
        if (StandsAlone(marker))
            continue;
        if (marker == 0xD9 || marker == 0xDA || pos + 2 > n)
            break; // the scan: headers end
        const std::size_t length = static_cast<std::size_t>(be16(pos));
        if (length < 2 || pos + length > n)
            break;
        const std::span<const std::uint8_t> payload = data.subspan(pos + 2, length - 2);
        if (marker == kApp1 && !sawExif && payload.size() >= sizeof kJpegExifId &&
            std::memcmp(payload.data(), kJpegExifId, sizeof kJpegExifId) == 0) {
            sawExif = true;
            header.orientation = ReadExifOrientation(payload.subspan(sizeof kJpegExifId));
        }
        if (IsStartOfFrame(marker) && header.stored.width == 0) {
            if (payload.size() < 5)
                break;
            header.stored = {be16(pos + 5), be16(pos + 3)};
            ReadFrameComponents(payload, header);
            header.progressive = IsProgressive(marker);
        }
        pos += length;
    }
    // The EXIF block may follow the frame header: both count until the scan.
    if (header.stored.width == 0 || header.stored.height == 0)
        return std::nullopt;
    return header;
}

} // namespace imaging
