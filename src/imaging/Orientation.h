#pragma once
#include "Image.h"
#include "Status.h"

namespace imaging {

// Turns a picture stored with EXIF orientation 1..8 upright into `out`
// (which may be `stored` itself); other values copy it as it is. When
// memory runs out, `out` is left as it was.
Status MakeUpright(const Image& stored, int orientation, Image& out);

// True for the orientations (5..8) that swap width and height.
inline bool OrientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

} // namespace imaging
