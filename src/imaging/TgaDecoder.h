#pragma once
#include <cstdint>
#include <span>

#include "Decoded.h"
#include "Status.h"

namespace imaging {

// Decodes a Truevision TGA file held in memory: image types 1, 2, 3, 9, 10
// and 11; 8, 15, 16, 24 and 32 bits per pixel; colour maps with 15, 16, 24
// or 32-bit entries; every origin corner. Never reads outside `data`.
//
// The result is upright (the origin corner is applied) with 1 channel for
// grey, 2 for grey + alpha, 3 for colour and 4 for colour + alpha. Alpha is
// kept only when it carries something: 16-bit pixels need attribute bits in
// the descriptor, an extension area saying "no alpha" or "undefined alpha"
// wins, and an alpha channel that is 0 everywhere (undefined in practice)
// or 255 everywhere is dropped. Premultiplied alpha is made straight.
Status DecodeTga(std::span<const std::uint8_t> data, Decoded& out);

// True when `data` starts with a header whose colour-map type, image type
// and pixel depth are TGA values. TGA has no signature, so this is the
// fallback after JPEG and PNG; DecodeTga judges the rest of the header.
bool LooksLikeTga(std::span<const std::uint8_t> data);

} // namespace imaging
