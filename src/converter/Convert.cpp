#include "converter/Convert.h"

#include <utility>

#include "converter/AtomicWrite.h"
#include "converter/JpegHeader.h"
#include "converter/ShrinkOnLoad.h"
#include "imaging/Exif.h"
#include "imaging/FitSize.h"
#include "imaging/ImageReader.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "imaging/Orientation.h"
#include "imaging/PngEncoder.h"
#include "imaging/ReadFile.h"
#include "imaging/Resize.h"
#include "imaging/Sharpen.h"

namespace converter {
namespace {

using imaging::Size;
using imaging::Status;

Status FailedOn(const std::string& file, const std::string& reason) { return Status::Error(file + ": " + reason); }

Size Swapped(Size size) { return {size.height, size.width}; }

Size Upright(Size stored, int orientation)
{
    return imaging::OrientationSwapsAxes(orientation) ? Swapped(stored) : stored;
}

// The output size, for the upright picture of `upright` size.
Size TargetSize(const Options& options, Size upright)
{
    if (options.width == 0)
        return upright;
    if (!options.keepRatio)
        return {options.width, options.height};
    return imaging::FitWithin(upright.width, upright.height, options.width, options.height);
}

Status Encode(const Options& options, const imaging::Image& image, const imaging::Metadata& metadata,
              std::vector<std::uint8_t>& out)
{
    if (options.format == OutputFormat::Jpeg)
        return imaging::EncodeJpeg(image, options.quality, metadata, out);
    const imaging::PngOptions png{options.colors, options.compressionLevel};
    return imaging::EncodePng(image, png, metadata, out);
}

} // namespace

Status Convert(const Options& options)
{
    imaging::Decoded decoded;
    Size stored;
    {
        std::vector<std::uint8_t> data;
        if (Status read = imaging::ReadWholeFile(options.source, data); !read)
            return FailedOn(options.source, read.message());
        // A JPEG's header tells the output size before decoding, so that it
        // can be decoded no larger than needed.
        const JpegHeader header =
            imaging::LooksLikeJpeg(data) ? ReadJpegHeader(data).value_or(JpegHeader{}) : JpegHeader{};
        const bool known = header.stored.width > 0;
        imaging::TargetBox box;
        if (known && options.width > 0) {
            const Size upright = Upright(header.stored, header.orientation);
            box = ShrinkOnLoadBox(upright, TargetSize(options, upright));
        }
        if (Status decode = imaging::DecodeImage(data, box, decoded); !decode)
            return FailedOn(options.source, decode.message());
        stored = {decoded.image.width, decoded.image.height};
        if (known && header.stored.width >= stored.width && header.stored.height >= stored.height)
            stored = header.stored;
    }

    // Resize in the stored orientation, then turn the (smaller) result.
    const int orientation = decoded.orientation;
    const Size target = TargetSize(options, Upright(stored, orientation));
    const Size storedTarget = imaging::OrientationSwapsAxes(orientation) ? Swapped(target) : target;

    imaging::Image image = std::move(decoded.image);
    if (image.width != storedTarget.width || image.height != storedTarget.height) {
        if (Status resize = imaging::Resize(image, storedTarget.width, storedTarget.height, options.filter, image);
            !resize)
            return FailedOn(options.source, resize.message());
    }
    if (orientation != 1)
        image = imaging::MakeUpright(image, orientation);
    if (options.sharpen)
        imaging::Sharpen(image);
    imaging::ResetExifOrientation(decoded.metadata.exif);

    std::vector<std::uint8_t> encoded;
    if (Status encode = Encode(options, image, decoded.metadata, encoded); !encode)
        return FailedOn(options.output, encode.message());
    if (Status write = WriteFileAtomically(options.output, encoded); !write)
        return FailedOn(options.output, write.message());
    return Status::Ok();
}

} // namespace converter
