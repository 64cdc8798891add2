#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// An 8-bit-per-channel picture, rows top to bottom, channels interleaved.
// channels: 1 = grey, 2 = grey + alpha, 3 = RGB, 4 = RGBA.
// Alpha, when present, is the last channel and is straight (not premultiplied).
struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels;

    bool hasAlpha() const { return channels == 2 || channels == 4; }
    std::size_t stride() const { return static_cast<std::size_t>(width) * channels; }
    std::uint8_t* row(int y) { return pixels.data() + stride() * y; }
    const std::uint8_t* row(int y) const { return pixels.data() + stride() * y; }
};

} // namespace imaging
