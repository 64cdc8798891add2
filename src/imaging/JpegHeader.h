#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "imaging/FitSize.h"

namespace imaging {

// What the converter needs to know of a JPEG before decoding it.
struct JpegHeader {
    Size stored;         // from the frame header
    int orientation = 1; // from the first EXIF block, 1 when absent
    // Of the frame header too, for what decoding it will cost: the number
    // of components, their 8 x 8 blocks together at full size, and whether
    // the picture comes in several scans (then every coefficient is held
    // until the last one).
    int components = 0;
    std::uint64_t blocks = 0;
    bool progressive = false;
};

// Walks the markers up to the first scan (no decoding). A picture decoded
// with DCT-domain scaling has its sides rounded up, which can shift its
// proportions by a fraction of a pixel; the output size is computed from
// this size instead, so that shrink-on-load never changes it.
std::optional<JpegHeader> ReadJpegHeader(std::span<const std::uint8_t> data);

} // namespace imaging
