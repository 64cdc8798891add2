#pragma once
#include "Image.h"

namespace imaging {

// A light unsharp mask, for use after a reduction; alpha is left alone.
void Sharpen(Image& image);

} // namespace imaging
