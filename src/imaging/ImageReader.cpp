/*
 * Chooses a decoder by content and delivers the picture either whole or as rows. For files, three
 * bytes decide the path: a JPEG streams straight to the receiver, while other content is loaded,
 * decoded and passed on by HandOver. Both stop at the first failed Status.
 */
#include "imaging/ImageReader.h"

#include <vector>

#include "imaging/JpegDecoder.h"
#include "imaging/PngDecoder.h"
#include "imaging/ReadFile.h"
#include "imaging/TgaDecoder.h"

namespace imaging {
namespace {

Status HandOver(Decoded& decoded, RowReceiver& receiver)
{
    const Image& image = decoded.image;
    PictureRows picture{image.width, image.height, image.channels, {image.width, image.height}, decoded.orientation};
    // The answer is ignored because the picture is already decoded at full size; the receiver
    // still gets the call before Begin, as with a streamed JPEG.
    receiver.ScaleFor(picture.stored, picture.orientation);
    if (Status begin = receiver.Begin(picture, std::move(decoded.metadata)); !begin)
        return begin;
    return receiver.Rows(image.pixels.data(), image.height);
}

} // namespace

Status DecodeImage(std::span<const std::uint8_t> data, DecodeScale scale, Decoded& out)
{
    if (LooksLikeJpeg(data))
        return DecodeJpeg(data, scale, out);
    if (LooksLikePng(data))
        return DecodePng(data, out);
    // TGA has no signature at its start, so the formats that have one are tried first.
    if (LooksLikeTga(data))
        return DecodeTga(data, out);
    out = Decoded{};
    return Status::Error(Failure::UnknownFormat);
}

Status DecodeFileRows(const std::string& path, RowReceiver& receiver)
{
    SourceFile file;
    if (Status open = file.Open(path); !open)
        return open;
    std::uint8_t magic[3] = {};
    std::size_t read = 0;
    if (Status peek = file.ReadAt(0, magic, sizeof magic, read); !peek)
        return peek;
    if (LooksLikeJpeg({magic, read}))
        return DecodeJpegRows(file, receiver);

    // Declared outside the block so that the file's bytes are freed before the rows are handed
    // over.
    Decoded decoded;
    {
        std::vector<std::uint8_t> data;
        if (Status whole = ReadWholeFile(file, data); !whole)
            return whole;
        if (Status decode = DecodeImage(data, {}, decoded); !decode)
            return decode;
    }
    return HandOver(decoded, receiver);
}

} // namespace imaging
