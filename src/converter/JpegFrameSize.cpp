/*
 * Walks the JPEG segments from the start marker, jumping over each by its length, until a frame
 * header gives the size. Damaged or cut-off data, or image data before a frame, gives no size.
 */
#include "converter/JpegFrameSize.h"

namespace converter {
namespace {

// C4, C8 and CC lie in the same range but are not frame headers.
bool IsStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// These markers have no length field, so nothing may be skipped after them.
bool StandsAlone(std::uint8_t marker) {
    return marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

std::optional<imaging::Size> JpegFrameSize(std::span<const std::uint8_t> data) {
    const std::size_t n = data.size();
    if (n < 4 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
    const auto be16 = [&](std::size_t at) { return (data[at] << 8) | data[at + 1]; };

    std::size_t pos = 2;
    while (pos < n) {
        // Bytes outside a segment are skipped as the decoder does, then the
        // fill bytes before a marker.
        while (pos < n && data[pos] != 0xFF) ++pos;
        while (pos < n && data[pos] == 0xFF) ++pos;
        if (pos >= n) break;
        const std::uint8_t marker = data[pos++];
        if (StandsAlone(marker)) continue;
        if (marker == 0xD9 || marker == 0xDA || pos + 2 > n) break;  // image data before any frame
        // The length counts its own two bytes, so less than 2 is invalid and could stall the walk.
        const std::size_t length = static_cast<std::size_t>(be16(pos));
        if (length < 2) break;
        if (IsStartOfFrame(marker)) {
            // Length, precision, height and width take 2 + 1 + 2 + 2 bytes.
            if (length < 7 || pos + 7 > n) break;
            const int height = be16(pos + 3);
            const int width = be16(pos + 5);
            if (width == 0 || height == 0) break;
            return imaging::Size{width, height};
        }
        pos += length;
    }
    return std::nullopt;
}

} // namespace converter
