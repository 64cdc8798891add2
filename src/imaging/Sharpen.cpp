#include "imaging/Sharpen.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Unsharp mask: each colour sample moves away from its 3x3 neighbourhood's
// blur ([1 2 1] x [1 2 1] / 16) by half the difference. Edges repeat the
// outermost pixels; a flat area stays exactly as it was.

namespace imaging {
namespace {

constexpr int kAmount = 128;  // of 256: half the difference to the blur

} // namespace

void Sharpen(Image& image) {
    if (image.width < 1 || image.height < 1 || image.channels < 1 ||
        image.pixels.size() != image.stride() * image.height)
        return;
    const int channels = image.channels;
    const int colours = image.hasAlpha() ? channels - 1 : channels;
    const std::size_t stride = image.stride();

    // Original samples of the rows above and at the current one; the row
    // below is still unchanged in the picture when it is read.
    std::vector<std::uint8_t> above(image.row(0), image.row(0) + stride);
    std::vector<std::uint8_t> current(stride);
    std::vector<int> vertical(stride);  // [1 2 1] down each column, per sample

    for (int y = 0; y < image.height; ++y) {
        std::uint8_t* row = image.row(y);
        std::memcpy(current.data(), row, stride);
        const std::uint8_t* below = y + 1 < image.height ? image.row(y + 1) : current.data();
        for (std::size_t i = 0; i < stride; ++i) vertical[i] = above[i] + 2 * current[i] + below[i];

        for (int x = 0; x < image.width; ++x) {
            const std::size_t left = static_cast<std::size_t>(std::max(x - 1, 0)) * channels;
            const std::size_t here = static_cast<std::size_t>(x) * channels;
            const std::size_t right = static_cast<std::size_t>(std::min(x + 1, image.width - 1)) * channels;
            for (int c = 0; c < colours; ++c) {
                const int blur16 = vertical[left + c] + 2 * vertical[here + c] + vertical[right + c];
                const int difference16 = 16 * current[here + c] - blur16;
                const int value = current[here + c] + ((difference16 * kAmount + (1 << 11)) >> 12);
                row[here + c] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
            }
        }
        above.swap(current);
    }
}

} // namespace imaging
