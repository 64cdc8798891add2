#include "imaging/JpegMarkers.h"

#include <cstring>
#include <vector>

namespace imaging {
namespace {

// The payload after `id` (including its terminating NUL) when `marker` is
// of type `code` and starts with it; otherwise an empty span.
template <std::size_t N>
std::span<const std::uint8_t> PayloadAfter(const jpeg_marker_struct& marker, int code, const char (&id)[N])
{
    if (marker.marker != code || marker.data_length < N || std::memcmp(marker.data, id, N) != 0)
        return {};
    return {marker.data + N, marker.data_length - N};
}

// ICC profiles larger than one marker are split into numbered chunks: after
// the identifier, one byte of sequence number (from 1) and one of count.
std::vector<std::uint8_t> ReassembleIcc(jpeg_saved_marker_ptr markers)
{
    std::span<const std::uint8_t> chunks[256] = {};
    int count = 0;
    for (jpeg_saved_marker_ptr m = markers; m; m = m->next) {
        auto payload = PayloadAfter(*m, JPEG_APP0 + 2, kJpegIccId);
        if (payload.size() < 2)
            continue;
        int sequence = payload[0], total = payload[1];
        if (total == 0 || sequence == 0 || sequence > total || (count && total != count))
            return {};
        count = total;
        if (chunks[sequence].empty()) // a repeated chunk: the first one stands
            chunks[sequence] = payload.subspan(2);
    }
    std::vector<std::uint8_t> profile;
    for (int i = 1; i <= count; ++i) {
        if (chunks[i].empty())
            return {}; // a missing chunk: the rest is no profile
        profile.insert(profile.end(), chunks[i].begin(), chunks[i].end());
    }
    return profile;
}

} // namespace

std::span<const std::uint8_t> FindJpegExif(jpeg_saved_marker_ptr markers)
{
    for (jpeg_saved_marker_ptr m = markers; m; m = m->next) {
        auto payload = PayloadAfter(*m, JPEG_APP0 + 1, kJpegExifId);
        if (!payload.empty())
            return payload;
    }
    return {};
}

Metadata CollectJpegMetadata(jpeg_saved_marker_ptr markers)
{
    Metadata metadata;
    auto exif = FindJpegExif(markers);
    metadata.exif.assign(exif.begin(), exif.end());
    for (jpeg_saved_marker_ptr m = markers; m; m = m->next) {
        auto xmp = PayloadAfter(*m, JPEG_APP0 + 1, kJpegXmpId);
        if (!xmp.empty()) {
            metadata.xmp.assign(xmp.begin(), xmp.end());
            break;
        }
    }
    metadata.icc = ReassembleIcc(markers);
    return metadata;
}

} // namespace imaging
