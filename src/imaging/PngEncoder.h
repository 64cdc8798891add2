#pragma once
#include <cstdint>
#include <vector>

#include "Image.h"
#include "Metadata.h"
#include "Status.h"

namespace imaging {

struct PngOptions {
    int colors = 0;           // 0: truecolour; 2..256: palette of at most that many colours
    int compressionLevel = 6; // zlib level 0..9
};

// Encodes a PNG. A palette image is quantised with libimagequant (dithered,
// alpha kept through tRNS, smallest bit depth that fits). The ICC profile
// is written as iCCP, EXIF as eXIf.
Status EncodePng(const Image& image, const PngOptions& options, const Metadata& metadata,
                 std::vector<std::uint8_t>& out);

} // namespace imaging
