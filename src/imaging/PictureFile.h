#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "imaging/Decoded.h"
#include "imaging/FitSize.h"
#include "imaging/Status.h"

namespace imaging {

// The formats a picture file is opened as, chosen by its name.
enum class PictureFormat { Jpeg, Png, Tga };

// The format the extension of `name` stands for (".jpg", ".jpeg", ".png",
// ".tga", in any letter case), or none.
std::optional<PictureFormat> PictureFormatOfName(std::string_view name);

// A picture ready to be shown: turned upright, and possibly held at a
// reduced scale. `size` is its full upright size, which is what it is laid
// out by; `image` holds as many pixels as were worth decoding.
struct UprightPicture {
    Image image;
    Size size;
};

// Decodes `data` with the decoder of `format` (not by its content: a file
// named ".jpg" that holds a PNG is refused) and turns the result upright by
// its EXIF orientation. A large JPEG is decoded at a reduced scale that
// still covers the picture fitted into `cover`; any picture still twice that
// size or more is then resized to it. 0 x 0 keeps every pixel.
Status DecodeUprightPicture(std::span<const std::uint8_t> data, PictureFormat format, Size cover, UprightPicture& out);

} // namespace imaging
