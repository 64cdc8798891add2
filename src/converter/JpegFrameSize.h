#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "imaging/FitSize.h"

namespace converter {

// The stored size of a JPEG, read from its frame header (no decoding).
// A picture decoded with DCT-domain scaling has its sides rounded up, which
// can shift its proportions by a fraction of a pixel; the output size is
// computed from this size instead, so that shrink-on-load never changes it.
std::optional<imaging::Size> JpegFrameSize(std::span<const std::uint8_t> data);

} // namespace converter
