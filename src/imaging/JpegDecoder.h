#pragma once
#include <cstdint>
#include <span>

#include "Decoded.h"
#include "Status.h"

namespace imaging {

// Decodes a JPEG held in memory. When `box` is not 0 x 0, the picture is
// decoded with DCT-domain scaling, at the smallest scale whose upright size
// still covers the box (the caller resizes the rest of the way). Any
// corrupt or truncated data is an error, never a half-grey picture.
Status DecodeJpeg(std::span<const std::uint8_t> data, TargetBox box, Decoded& out);

bool LooksLikeJpeg(std::span<const std::uint8_t> data);

} // namespace imaging
