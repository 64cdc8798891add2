/*
 * Converts between cell indexes and content coordinates; the column count must be at least one, as
 * Columns ensures, since the others divide by it.
 */
#include "toolkit/ThumbGrid.h"

#include <algorithm>

namespace tk {

int ThumbGrid::Columns(int viewWidth) { return std::max(1, viewWidth / kPitch); }

QRect ThumbGrid::Cell(int index, int columns)
{
    return {kGap + (index % columns) * kPitch, kGap + (index / columns) * kPitch, kCell, kCell};
}

int ThumbGrid::ContentHeight(int count, int columns)
{
    // Rounded up: 5 cells in 4 columns take 2 rows, 212 pixels.
    const int rows = (count + columns - 1) / columns;
    return rows == 0 ? 0 : rows * kPitch + kGap;
}

int ThumbGrid::IndexAt(QPoint point, int count, int columns)
{
    if (point.x() < 0 || point.y() < 0)
        return -1;
    const int column = point.x() / kPitch;
    const int row = point.y() / kPitch;
    if (column >= columns)
        return -1;
    const int index = row * columns + column;
    // A point in a gap hits no cell.
    if (index >= count || !Cell(index, columns).contains(point))
        return -1;
    return index;
}

} // namespace tk
