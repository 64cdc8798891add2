/*
 * Resizes a whole picture held in memory by feeding its rows in order to the row-by-row resizer.
 */
#include "imaging/Resize.h"

#include <utility>

#include "imaging/RowResize.h"

namespace imaging {

Status Resize(const Image& src, int width, int height, Filter filter, Image& dst)
{
    // A channel count outside 1..4 skips this test, so that Start can report it.
    if (src.channels >= 1 && src.channels <= 4 && src.pixels.size() != src.stride() * src.height)
        return Status::Error(Failure::EmptyPicture);
    Image out;
    RowResize resize;
    if (Status start = resize.Start(src.width, src.height, src.channels, width, height, filter, out); !start)
        return start;
    for (int y = 0; y < src.height; ++y)
        resize.AddRow(src.row(y));
    dst = std::move(out); // dst may be src: it changes only now
    return Status::Ok();
}

} // namespace imaging
