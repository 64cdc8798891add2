#pragma once
#include "Image.h"

namespace imaging {

// Turns a picture stored with EXIF orientation 1..8 upright.
Image MakeUpright(const Image& stored, int orientation);

// True for the orientations (5..8) that swap width and height.
inline bool OrientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

} // namespace imaging
