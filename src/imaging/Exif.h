#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace imaging {

// Orientation tag (0x0112) of an EXIF TIFF structure: 1..8, or 1 when the
// block is absent, damaged or holds another value.
int ReadExifOrientation(std::span<const std::uint8_t> exif);

// Sets the orientation tag to 1 in place, when the block has one.
void ResetExifOrientation(std::vector<std::uint8_t>& exif);

} // namespace imaging
