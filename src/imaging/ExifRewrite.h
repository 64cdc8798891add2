#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace imaging {

// What an output picture's EXIF must say of it.
struct ExifRewrite {
    int width = 0;
    int height = 0;
    bool removeGps = false;
};

// The EXIF TIFF structure of `exif` as it stands for the output picture,
// in the block's own byte order: the sizes are the output's
// (PixelXDimension and PixelYDimension of the Exif IFD, ImageWidth and
// ImageLength of IFD0, where present), the orientation is 1, the embedded
// thumbnail (IFD1 and its data) is gone and, when asked, so are the GPS IFD
// and its pointer (and an XMP packet held in IFD0, which may repeat it).
// Everything else keeps its offset, so that data reached by offsets of its
// own (a maker note) stays valid: what is removed is cut off where it ends
// the block and zeroed elsewhere. A block that cannot be read whole (a
// header, IFD or value that lies outside it) gives an empty block: it is
// left out rather than written damaged.
std::vector<std::uint8_t> RewriteExif(std::span<const std::uint8_t> exif, const ExifRewrite& rewrite);

} // namespace imaging
