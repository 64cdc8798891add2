#pragma once
#include "Image.h"
#include "Status.h"
#include "imaging/Filter.h"

namespace imaging {

// Resamples `src` to width x height (each at least 1). Reductions are
// antialiased (the kernel's support widens with the scale factor); pixels
// with alpha are filtered premultiplied, so transparent edges get no fringe.
Status Resize(const Image& src, int width, int height, Filter filter, Image& dst);

} // namespace imaging
