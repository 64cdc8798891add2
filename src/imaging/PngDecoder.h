#pragma once
#include <cstdint>
#include <span>

#include "Decoded.h"
#include "Status.h"

namespace imaging {

// Decodes a PNG held in memory (every colour type and bit depth, interlaced,
// tRNS, 16-bit reduced to 8), keeping its ICC profile and EXIF block.
Status DecodePng(std::span<const std::uint8_t> data, Decoded& out);

bool LooksLikePng(std::span<const std::uint8_t> data);

} // namespace imaging
