/*
 * Converts rows between 8-bit straight alpha and 16-bit premultiplied samples, reading each
 * pixel's alpha first and applying it to that pixel's colours.
 */
#include "imaging/Premultiply.h"

#include <algorithm>

namespace imaging {

void PremultiplyRow(const std::uint8_t* in, std::uint16_t* out, int pixels, int channels)
{
    const int colours = channels - 1;
    for (int x = 0; x < pixels; ++x, in += channels, out += channels) {
        const unsigned a = in[colours];
        for (int c = 0; c < colours; ++c)
            out[c] = static_cast<std::uint16_t>(in[c] * a);
        out[colours] = static_cast<std::uint16_t>(a * 255);
    }
}

void UnpremultiplyRow(const std::uint16_t* in, std::uint8_t* out, int pixels, int channels)
{
    const int colours = channels - 1;
    for (int x = 0; x < pixels; ++x, in += channels, out += channels) {
        const unsigned a = in[colours];
        // Colour 200 at alpha 128 arrives as 25600 with alpha 32640: (25600 * 255 + 16320) / 32640
        // gives 200. The clamp catches a colour above its alpha.
        for (int c = 0; c < colours; ++c)
            out[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (in[c] * 255u + a / 2) / a));
        out[colours] = static_cast<std::uint8_t>((a + 127) / 255);
    }
}

} // namespace imaging
