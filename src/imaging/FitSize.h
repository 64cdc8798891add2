#pragma once

namespace imaging {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// The size of a width x height picture fitted within boxWidth x boxHeight,
// proportions kept: one side meets the box, smaller pictures are enlarged,
// the result is at least 1 x 1.
Size FitWithin(int width, int height, int boxWidth, int boxHeight);

} // namespace imaging
