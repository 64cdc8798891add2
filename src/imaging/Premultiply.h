#pragma once
#include <cstdint>

namespace imaging {

// Premultiplied samples are 16-bit: each colour is colour * alpha and the
// alpha is alpha * 255, so all channels share the scale 0..65025 and no
// precision is lost (a flat colour divides back exactly).
inline constexpr int kPremultipliedMax = 255 * 255;

// One row of `pixels` pixels with `channels` channels (alpha last).
void PremultiplyRow(const std::uint8_t* in, std::uint16_t* out, int pixels, int channels);

// The inverse, rounded to 8 bits; a fully transparent pixel gets colour 0.
void UnpremultiplyRow(const std::uint16_t* in, std::uint8_t* out, int pixels, int channels);

} // namespace imaging
