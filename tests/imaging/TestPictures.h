#pragma once
// Pictures made in memory for tests.
#include <cstdint>
#include <vector>

#include "imaging/Image.h"

namespace imaging::test {

// Every pixel the same.
inline Image Filled(int width, int height, const std::vector<std::uint8_t>& pixel)
{
    Image image{width, height, static_cast<int>(pixel.size()), {}};
    image.pixels.reserve(image.stride() * height);
    for (int i = 0; i < width * height; ++i)
        image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
    return image;
}

// Smooth RGB gradients with a little deterministic texture: like a
// photograph, every sample differs from its neighbours.
inline Image Textured(int width, int height)
{
    Image image{width, height, 3, {}};
    image.pixels.reserve(image.stride() * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int texture = ((x * 7 + y * 13) % 17) * 3;
            image.pixels.push_back(static_cast<std::uint8_t>((x * 200) / width + texture));
            image.pixels.push_back(static_cast<std::uint8_t>((y * 200) / height + texture));
            image.pixels.push_back(static_cast<std::uint8_t>(((x + y) * 100) / (width + height) + 2 * texture));
        }
    return image;
}

} // namespace imaging::test
