#pragma once
#include "Image.h"
#include "Status.h"

namespace imaging {

// A light unsharp mask, for use after a reduction; alpha is left alone.
// When memory for its three rows runs out, the picture is left as it was.
Status Sharpen(Image& image);

} // namespace imaging
