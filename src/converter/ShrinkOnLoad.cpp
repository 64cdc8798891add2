/*
 * Picks the smallest of the 1/8, 1/4 and 1/2 scales that leaves both sides at least the margin
 * times the target.
 */
#include "converter/ShrinkOnLoad.h"

#include <cstdint>

namespace converter {

imaging::TargetBox ShrinkOnLoadBox(imaging::Size upright, imaging::Size target) {
    const auto scaled = [](int side, int eighths) {
        // A side of 1001 at one eighth gives 1008 / 8 = 126; 64 bits keep the product from
        // overflowing.
        return static_cast<int>((std::int64_t(side) * eighths + 7) / 8);  // rounded up, as libjpeg does
    };
    for (const int eighths : {1, 2, 4}) {
        const imaging::Size size{scaled(upright.width, eighths), scaled(upright.height, eighths)};
        if (std::int64_t(size.width) >= std::int64_t(kShrinkMargin) * target.width &&
            std::int64_t(size.height) >= std::int64_t(kShrinkMargin) * target.height)
            return {size.width, size.height};
    }
    return {};
}

} // namespace converter
