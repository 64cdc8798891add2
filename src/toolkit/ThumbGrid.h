#pragma once
#include <QRect>

namespace tk {

// Where the cells of a thumbnail view go: 100 x 100 cells with a 4-pixel
// gap before each one, across and down, filling a row from left to right
// and then going downwards. Coordinates are those of the whole content,
// before scrolling.
struct ThumbGrid {
    static constexpr int kCell = 100;
    static constexpr int kGap = 4;
    static constexpr int kPitch = kCell + kGap;

    // As many cells in a row as `viewWidth` holds, at least one.
    static int Columns(int viewWidth);
    static QRect Cell(int index, int columns);
    // Height of the content for `count` cells, with a gap below the last row.
    static int ContentHeight(int count, int columns);
    // The cell under a content point, or -1.
    static int IndexAt(QPoint point, int count, int columns);
};

} // namespace tk
