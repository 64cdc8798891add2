#include "imaging/Premultiply.h"

#include <algorithm>

namespace imaging {
namespace {

// c * a / 255, rounded to nearest, exactly, without a division.
inline std::uint8_t MultiplyBy255th(unsigned c, unsigned a) {
    const unsigned t = c * a + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

} // namespace

void PremultiplyRow(const std::uint8_t* in, std::uint8_t* out, int pixels, int channels) {
    const int colours = channels - 1;
    for (int x = 0; x < pixels; ++x, in += channels, out += channels) {
        const unsigned a = in[colours];
        for (int c = 0; c < colours; ++c) out[c] = MultiplyBy255th(in[c], a);
        out[colours] = static_cast<std::uint8_t>(a);
    }
}

void Unpremultiply(Image& image) {
    const int channels = image.channels;
    const int colours = channels - 1;
    std::uint8_t* p = image.pixels.data();
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < count; ++i, p += channels) {
        const unsigned a = p[colours];
        if (a == 255) continue;
        for (int c = 0; c < colours; ++c)
            p[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
    }
}

} // namespace imaging
