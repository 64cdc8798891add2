/*
 * Computes the largest rectangle with the picture's proportions that fits the client area, trying
 * the longer side first and the other when that overflows.
 */
#include "toolkit/PicturePlacement.h"

namespace tk {

QRect FittedPlacement(QSize picture, QSize client)
{
    if (picture.isEmpty() || client.isEmpty())
        return {};
    const int cw = client.width();
    const int ch = client.height();
    const double ratio = double(picture.width()) / double(picture.height());
    int width = 0;
    int height = 0;
    // For 800x600 in 400x200, width 400 would need height 300, so height becomes 200 and width
    // 266, placed at x = 67, y = 0.
    if (picture.width() > picture.height()) {
        width = cw;
        height = int(cw / ratio);
        if (height > ch) {
            height = ch;
            width = int(ch * ratio);
        }
    } else {
        height = ch;
        width = int(ch * ratio);
        if (width > cw) {
            width = cw;
            height = int(cw / ratio);
        }
    }
    return {(cw - width) / 2, (ch - height) / 2, width, height};
}

} // namespace tk
