/*
 * Turns a JPEG file into a small QImage in one pass: read, check, decode upright, reduce, copy. A
 * step that fails ends it with a null image, which callers must test for.
 */
#include "toolkit/ThumbPicture.h"

#include <cstring>
#include <vector>

#include "imaging/FitSize.h"
#include "imaging/JpegDecoder.h"
#include "imaging/PictureFile.h"
#include "imaging/ReadFile.h"
#include "imaging/Resize.h"

namespace tk {
namespace {

QImage ToQImage(const imaging::Image& image)
{
    const QImage::Format format = image.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    QImage out(image.width, image.height, format);
    if (out.isNull())
        return {};
    // Copied row by row because QImage pads its lines to 4 bytes: 5 RGB pixels are 15 bytes, but
    // their line takes 16.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.row(y), image.stride());
    return out;
}

} // namespace

QImage LoadThumbPicture(const std::string& path, QSize box)
{
    std::vector<std::uint8_t> data;
    if (!imaging::ReadWholeFile(path, data) || !imaging::LooksLikeJpeg(data))
        return {};
    imaging::UprightPicture upright;
    if (!imaging::DecodeUprightPicture(data, imaging::PictureFormat::Jpeg, {box.width(), box.height()}, upright))
        return {};
    data = {};
    imaging::Image picture = std::move(upright.image);
    if (picture.width > box.width() || picture.height > box.height()) {
        const imaging::Size fit = imaging::FitWithin(picture.width, picture.height, box.width(), box.height());
        imaging::Image reduced;
        if (!imaging::Resize(picture, fit.width, fit.height, imaging::Filter::Linear, reduced))
            return {};
        picture = std::move(reduced);
    }
    // ToQImage takes whatever is not one channel for RGB, so other layouts must stop here.
    if (picture.channels != 1 && picture.channels != 3)
        return {};
    return ToQImage(picture);
}

} // namespace tk
