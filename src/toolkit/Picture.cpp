#include "toolkit/Picture.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "imaging/PictureFile.h"
#include "imaging/ReadFile.h"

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
        const QSize size = screen->size() * screen->devicePixelRatio();
        box.width = std::max(box.width, size.width());
        box.height = std::max(box.height, size.height());
    }
    return box;
}

QImage ToQImage(const imaging::Image& image)
{
    QImage::Format format = QImage::Format_RGBA8888;
    if (image.channels == 1)
        format = QImage::Format_Grayscale8;
    else if (image.channels == 3)
        format = QImage::Format_RGB888;
    QImage result(image.width, image.height, format);
    if (result.isNull())
        return result;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* from = image.row(y);
        std::uint8_t* to = result.scanLine(y);
        if (image.channels != 2) {
            std::copy(from, from + image.stride(), to);
            continue;
        }
        for (int x = 0; x < image.width; ++x, from += 2, to += 4) // grey + alpha
            to[0] = to[1] = to[2] = from[0], to[3] = from[1];
    }
    return result;
}

} // namespace

TPicture::TPicture(QImage image) : image_(std::move(image)), size_(image_.size()) {}

void TPicture::LoadFromFile(const std::string& path)
{
    const std::optional<imaging::PictureFormat> format = imaging::PictureFormatOfName(path);
    if (!format)
        Refuse(path, QStringLiteral("ce type de fichier n'est pas pris en charge"));
    imaging::UprightPicture picture;
    {
        std::vector<std::uint8_t> bytes;
        if (imaging::Status read = imaging::ReadWholeFile(path, bytes); !read)
            Refuse(path, QStringLiteral("lecture impossible (%1)").arg(QString::fromLocal8Bit(read.message())));
        if (imaging::Status decode = imaging::DecodeUprightPicture(bytes, *format, LargestScreen(), picture); !decode)
            Refuse(path, QStringLiteral("image endommagée ou illisible (%1)").arg(QString::fromUtf8(decode.message())));
    }
    QImage pixels = ToQImage(picture.image);
    if (pixels.isNull())
        Refuse(path, QStringLiteral("mémoire insuffisante"));
    image_ = std::move(pixels);
    size_ = QSize(picture.size.width, picture.size.height);
}

} // namespace tk
