#pragma once
#include <cstdint>
#include <vector>

#include "imaging/Image.h"
#include "imaging/Status.h"

namespace imaging {

// Refuses, from the header's numbers alone, a picture above the decoders'
// limits (Limits.h). `format` starts the message ("JPEG", "PNG").
Status CheckDecodeSize(const char* format, std::uint64_t width, std::uint64_t height);

// Allocates the pixels of `image` (width, height and channels already
// set). False when memory runs out.
bool AllocatePixels(Image& image) noexcept;

// The same, and one pointer per row into them, for a codec that writes
// rows in place.
bool AllocateRows(Image& image, std::vector<std::uint8_t*>& rows) noexcept;

} // namespace imaging
