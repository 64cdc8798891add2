/*
 * Turns a decoded picture upright by pulling pixels: for each place in the new picture, SourceOf
 * says which stored pixel belongs there, and MakeUpright copies its bytes. The result is built in
 * a separate buffer and moved into the output at the end. Orientations 5 to 8 swap the sides, so
 * the new picture's width is the stored height.
 */
#include "imaging/Orientation.h"

#include <cstring>
#include <new>
#include <utility>

#include "imaging/OutOfMemory.h"

namespace imaging {
namespace {

// Where the upright pixel (x, y) comes from in the stored picture, for an
// upright picture of uprightWidth x uprightHeight.
struct SourceOf {
    int orientation;
    int storedWidth;
    int storedHeight;

    void operator()(int x, int y, int& sx, int& sy) const
    {
        const int w = storedWidth, h = storedHeight;
        switch (orientation) {
        case 2:
            sx = w - 1 - x;
            sy = y;
            break; // mirrored left-right
        case 3:
            sx = w - 1 - x;
            sy = h - 1 - y;
            break; // turned 180
        case 4:
            sx = x;
            sy = h - 1 - y;
            break; // mirrored top-bottom
        case 5:
            sx = y;
            sy = x;
            break; // transposed
        case 6:
            sx = y;
            sy = h - 1 - x;
            // With a stored picture of 4 x 3, upright (0, 0) reads stored (0, 2), the bottom-left
            // corner, and upright (2, 0) reads stored (0, 0).
            break; // to be turned 90 clockwise
        case 7:
            sx = w - 1 - y;
            sy = h - 1 - x;
            break; // transversed
        case 8:
            sx = w - 1 - y;
            sy = x;
            break; // to be turned 90 anticlockwise
        default:
            sx = x;
            sy = y;
            break;
        }
    }
};

} // namespace

Status MakeUpright(const Image& stored, int orientation, Image& out)
{
    const bool swap = OrientationSwapsAxes(orientation);
    Image upright{swap ? stored.height : stored.width, swap ? stored.width : stored.height, stored.channels, {}};
    try {
        // A buffer that does not match its stated size is copied unturned too, as the loop below
        // relies on whole rows. The copy sits inside the try because it can also run out of
        // memory.
        if (orientation < 2 || orientation > 8 || stored.channels < 1 ||
            stored.pixels.size() != stored.stride() * stored.height) {
            if (&out != &stored)
                out = stored;
            return Status::Ok();
        }
        upright.pixels.resize(stored.pixels.size());
    } catch (const std::bad_alloc&) {
        return NotEnoughMemory(upright.width, upright.height);
    }
    const SourceOf sourceOf{orientation, stored.width, stored.height};
    const std::size_t pixelSize = static_cast<std::size_t>(stored.channels);
    for (int y = 0; y < upright.height; ++y) {
        std::uint8_t* pixel = upright.row(y);
        for (int x = 0; x < upright.width; ++x, pixel += pixelSize) {
            int sx = 0, sy = 0;
            sourceOf(x, y, sx, sy);
            std::memcpy(pixel, stored.row(sy) + sx * pixelSize, pixelSize);
        }
    }
    // Must come last: `out` may be `stored`, which the loop reads until its final pixel.
    out = std::move(upright);
    return Status::Ok();
}

} // namespace imaging
