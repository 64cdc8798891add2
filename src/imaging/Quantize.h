#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "imaging/Image.h"
#include "imaging/Status.h"

namespace imaging {

// A picture as palette indices, one byte per pixel, rows top to bottom.
// Palette entries that are not fully opaque come first, so that a PNG tRNS
// chunk needs only `translucentCount` entries.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
    std::vector<std::array<std::uint8_t, 4>> palette; // RGBA
    int translucentCount = 0;
};

// Reduces `image` to at most `colors` (2..256) colours with libimagequant,
// with full dithering.
Status QuantizeImage(const Image& image, int colors, IndexedImage& out);

} // namespace imaging
