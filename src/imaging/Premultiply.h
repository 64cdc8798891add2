#pragma once
#include <cstdint>

#include "imaging/Image.h"

namespace imaging {

// Copies one row of `pixels` samples with `channels` channels (alpha last),
// multiplying each colour by its alpha (rounded), so that filtering gives
// fully transparent pixels no weight in the colour.
void PremultiplyRow(const std::uint8_t* in, std::uint8_t* out, int pixels, int channels);

// The inverse, in place over a whole picture; a fully transparent pixel
// gets colour 0.
void Unpremultiply(Image& image);

} // namespace imaging
