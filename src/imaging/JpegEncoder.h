#pragma once
#include <cstdint>
#include <vector>

#include "Image.h"
#include "Metadata.h"
#include "Status.h"

namespace imaging {

// Encodes a JPEG with optimised Huffman tables; quality 0..100 (0 behaves
// as 1); chroma subsampling chosen by quality. Alpha, if any, is dropped by
// compositing over white. EXIF and XMP are written as given, and so is
// the ICC profile unless it declares another colour space than the JPEG's
// (the CMYK profile of a source that was turned into RGB).
Status EncodeJpeg(const Image& image, int quality, const Metadata& metadata, std::vector<std::uint8_t>& out);

} // namespace imaging
