#pragma once
#include <cstdint>
#include <span>

#include "Decoded.h"
#include "Status.h"

namespace imaging {

// Decodes a JPEG held in memory, at `scale` (1 to 8 eighths; values
// outside are taken as the nearest) with DCT-domain scaling. Any corrupt or
// truncated data is an error, never a half-grey picture.
Status DecodeJpeg(std::span<const std::uint8_t> data, DecodeScale scale, Decoded& out);

bool LooksLikeJpeg(std::span<const std::uint8_t> data);

} // namespace imaging
