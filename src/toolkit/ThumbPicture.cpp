#include "toolkit/ThumbPicture.h"

#include <cstring>
#include <vector>

#include "imaging/FitSize.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Orientation.h"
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
    imaging::Decoded decoded;
    if (!imaging::DecodeJpeg(data, imaging::TargetBox{box.width(), box.height()}, decoded))
        return {};
    data = {};
    // Reduce in the stored orientation, then turn the small result upright.
    imaging::Image picture = std::move(decoded.image);
    const bool swap = imaging::OrientationSwapsAxes(decoded.orientation);
    const int uprightWidth = swap ? picture.height : picture.width;
    const int uprightHeight = swap ? picture.width : picture.height;
    if (uprightWidth > box.width() || uprightHeight > box.height()) {
        const imaging::Size fit = imaging::FitWithin(uprightWidth, uprightHeight, box.width(), box.height());
        imaging::Image reduced;
        if (!imaging::Resize(picture, swap ? fit.height : fit.width, swap ? fit.width : fit.height,
                             imaging::Filter::Linear, reduced))
            return {};
        picture = std::move(reduced);
    }
    if (decoded.orientation != 1)
        picture = imaging::MakeUpright(picture, decoded.orientation);
    if (picture.channels != 1 && picture.channels != 3)
        return {};
    return ToQImage(picture);
}

} // namespace tk
