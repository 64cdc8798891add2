/*
 * Loads picture files into pixels Qt can draw, and resamples them. LoadFromFile picks the format
 * from the file's name, reads and decodes the bytes, then wraps the result in a QImage that reads
 * the decoded buffer without a copy. Scaled resamples that same buffer, or leaves the work to Qt
 * when the picture was built from a QImage. The members are assigned only after the name, the read
 * and the decode have been accepted, so a refusal leaves the earlier picture in place.
 */
#include "toolkit/Picture.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "imaging/PictureFile.h"
#include "imaging/ReadFile.h"
#include "imaging/Resize.h"

namespace tk {
namespace {

[[noreturn]] void Refuse(const std::string& path, const QString& reason)
{
    const QString message =
        QStringLiteral("Impossible d'ouvrir l'image « %1 » : %2.").arg(QFile::decodeName(path.c_str()), reason);
    throw std::runtime_error(message.toStdString());
}

// Nothing is ever drawn larger than the largest screen, so a photo is
// decoded no larger than what covers it there.
imaging::Size LargestScreen()
{
    imaging::Size box;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // QScreen gives its size in logical pixels, so 1920x1080 at a ratio of 1.5 counts as
        // 2880x1620. The two maxima are independent: a landscape and a portrait screen together
        // give a box that matches neither.
        const QSize size = screen->size() * screen->devicePixelRatio();
        box.width = std::max(box.width, size.width());
        box.height = std::max(box.height, size.height());
    }
    return box;
}

// Grey and alpha has no QImage format of its own: made RGBA.
std::shared_ptr<const imaging::Image> WithColourChannels(imaging::Image image)
{
    if (image.channels != 2)
        return std::make_shared<const imaging::Image>(std::move(image));
    auto rgba = std::make_shared<imaging::Image>();
    rgba->width = image.width;
    rgba->height = image.height;
    rgba->channels = 4;
    // Widened before multiplying, so that the pixel count is not computed in int.
    rgba->pixels.resize(std::size_t(image.width) * image.height * 4);
    const std::uint8_t* from = image.pixels.data();
    std::uint8_t* to = rgba->pixels.data();
    for (std::size_t i = 0; i < std::size_t(image.width) * image.height; ++i, from += 2, to += 4)
        to[0] = to[1] = to[2] = from[0], to[3] = from[1];
    return rgba;
}

// A QImage reading the decoded pixels where they are; it keeps them alive
// for as long as it (or a copy of it) lives.
QImage InPlace(const std::shared_ptr<const imaging::Image>& image)
{
    const QImage::Format format = image->channels == 1 ? QImage::Format_Grayscale8
        : image->channels == 3                         ? QImage::Format_RGB888
                                                       : QImage::Format_RGBA8888;
    // The cleanup hook takes a plain pointer, so a shared_ptr goes on the heap and is deleted when
    // the last QImage sharing the buffer goes. The pixels are passed as const, so writing to the
    // QImage makes it copy them first.
    auto* keeper = new std::shared_ptr<const imaging::Image>(image);
    return QImage(
        image->pixels.data(), image->width, image->height, qsizetype(image->stride()), format,
        [](void* kept) { delete static_cast<std::shared_ptr<const imaging::Image>*>(kept); }, keeper);
}

} // namespace

// Reads image_, not the moved-from parameter; this relies on image_ being declared before size_.
TPicture::TPicture(QImage image) : image_(std::move(image)), size_(image_.size()) {}

void TPicture::LoadFromFile(const std::string& path)
{
    const std::optional<imaging::PictureFormat> format = imaging::PictureFormatOfName(path);
    if (!format)
        Refuse(path, QStringLiteral("ce type de fichier n'est pas pris en charge"));
    imaging::UprightPicture picture;
    {
        // The file's bytes live only in this block, so they are freed before the conversion below
        // may allocate a second pixel buffer.
        std::vector<std::uint8_t> bytes;
        if (imaging::Status read = imaging::ReadWholeFile(path, bytes); !read)
            Refuse(path, QStringLiteral("lecture impossible (%1)").arg(QString::fromLocal8Bit(read.message())));
        if (imaging::Status decode = imaging::DecodeUprightPicture(bytes, *format, LargestScreen(), picture); !decode)
            Refuse(path, QStringLiteral("image endommagée ou illisible (%1)").arg(QString::fromUtf8(decode.message())));
    }
    decoded_ = WithColourChannels(std::move(picture.image));
    image_ = InPlace(decoded_);
    // Not image_.size(), which may be the reduced size of the decode.
    size_ = QSize(picture.size.width, picture.size.height);
}

QImage TPicture::Scaled(QSize size) const
{
    if (!decoded_)
        return image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    imaging::Image scaled;
    if (!imaging::Resize(*decoded_, size.width(), size.height(), imaging::Filter::Linear, scaled))
        return {};
    return InPlace(std::make_shared<const imaging::Image>(std::move(scaled)));
}

} // namespace tk
