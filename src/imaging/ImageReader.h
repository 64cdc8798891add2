#pragma once
#include <cstdint>
#include <span>

#include "Decoded.h"
#include "Status.h"

namespace imaging {

// Picks the decoder from the file's content (JPEG, PNG, then TGA), never
// from its name. `scale` is passed on to decoders that can shrink on load.
Status DecodeImage(std::span<const std::uint8_t> data, DecodeScale scale, Decoded& out);

} // namespace imaging
