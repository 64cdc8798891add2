#pragma once
#include <string>

#include <QImage>
#include <QSize>

namespace tk {

// The picture of a thumbnail: the file at `path` decoded as JPEG whatever
// its name says, turned upright, and reduced to fit `box` when it is larger
// (a picture that fits keeps its own size). Only the reduced copy is kept,
// so a thumbnail costs at most box.width x box.height x 3 bytes. A file that
// is missing, not a regular file or not a whole JPEG gives a null image.
QImage LoadThumbPicture(const std::string& path, QSize box);

} // namespace tk
