#include "imaging/FitSize.h"

#include <algorithm>
#include <cstdint>

namespace imaging {

Size FitWithin(int width, int height, int boxWidth, int boxHeight)
{
    const std::int64_t w = std::max(width, 1);
    const std::int64_t h = std::max(height, 1);
    const std::int64_t bw = std::max(boxWidth, 1);
    const std::int64_t bh = std::max(boxHeight, 1);

    // The side whose ratio to the box is the larger one meets the box; the
    // other follows the proportions, rounded half up: (2 * a * b + c) / (2 * c)
    // is a * b / c rounded, in exact integer arithmetic.
    if (bw * h <= bh * w) {
        const std::int64_t fitted = (2 * h * bw + w) / (2 * w);
        return {static_cast<int>(bw), static_cast<int>(std::clamp<std::int64_t>(fitted, 1, bh))};
    }
    const std::int64_t fitted = (2 * w * bh + h) / (2 * h);
    return {static_cast<int>(std::clamp<std::int64_t>(fitted, 1, bw)), static_cast<int>(bh)};
}

} // namespace imaging
