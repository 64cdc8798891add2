/*
 * Checks a picture's claimed size against the limits and allocates its pixels, turning
 * std::bad_alloc into a false result.
 */
#include "imaging/DecodeAllocation.h"

#include <new>
#include <string>

#include "imaging/Limits.h"

namespace imaging {

Status CheckDecodeSize(const char* format, std::uint64_t width, std::uint64_t height)
{
    // The arguments are 64-bit, so the product of two 32-bit header values cannot wrap and slip
    // under the limit.
    if (width * height <= kMaxPixels && width <= std::uint64_t(kMaxSide) && height <= std::uint64_t(kMaxSide))
        return Status::Ok();
    return Status::Error(Failure::LargerThanLimit,
                         {format, std::to_string(width), std::to_string(height), std::to_string(kMaxPixels)});
}

bool AllocatePixels(Image& image) noexcept
{
    try {
        image.pixels.resize(image.stride() * image.height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool AllocateRows(Image& image, std::vector<std::uint8_t*>& rows) noexcept
{
    if (!AllocatePixels(image))
        return false;
    try {
        rows.resize(image.height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Taken only once the pixels have their final size: resizing image.pixels later could leave
    // these pointers dangling.
    for (int y = 0; y < image.height; ++y)
        rows[y] = image.row(y);
    return true;
}

} // namespace imaging
