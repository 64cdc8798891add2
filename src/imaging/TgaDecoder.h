#pragma once
#include <cstdint>
#include <span>

#include "Decoded.h"
#include "Status.h"

namespace imaging {

// Decodes a Truevision TGA file held in memory: image types 1, 2, 3, 9, 10
// and 11; 8, 15, 16, 24 and 32 bits per pixel; colour maps with 15, 16, 24
// or 32-bit entries; every origin corner. Never reads outside `data`.
Status DecodeTga(std::span<const std::uint8_t> data, Decoded& out);

// True when `data` has a TGA header that is plausible enough to try.
// TGA has no signature, so this is the fallback after JPEG and PNG.
bool LooksLikeTga(std::span<const std::uint8_t> data);

} // namespace imaging
