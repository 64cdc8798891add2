#include "toolkit/ThumbPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <QFile>

#include "imaging/FitSize.h"
#include "imaging/JpegDecoder.h"
#include "imaging/Orientation.h"
#include "imaging/Resize.h"

namespace tk {
namespace {

// Far above any preview the converter writes; a larger file is not read.
constexpr std::size_t kMaxThumbFileBytes = std::size_t(64) << 20;

// The bytes of a regular file (or a link to one) of at most kMaxThumbFileBytes;
// empty for anything else. O_NONBLOCK: opening a FIFO would otherwise wait
// for a writer.
QByteArray ReadRegularFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat info {};
    QByteArray bytes;
    QFile file;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && std::size_t(info.st_size) <= kMaxThumbFileBytes &&
        file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        bytes = file.read(static_cast<qint64>(info.st_size));
    file.close();
    ::close(fd);
    return bytes;
}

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
    QByteArray bytes = ReadRegularFile(path);
    const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                             static_cast<std::size_t>(bytes.size()));
    if (!imaging::LooksLikeJpeg(data))
        return {};
    imaging::Decoded decoded;
    if (!imaging::DecodeJpeg(data, imaging::TargetBox{box.width(), box.height()}, decoded))
        return {};
    bytes = {};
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
