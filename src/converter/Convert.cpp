#include "converter/Convert.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "converter/AtomicWrite.h"
#include "imaging/FitSize.h"
#include "imaging/ImageReader.h"
#include "imaging/JpegDecoder.h"
#include "imaging/JpegEncoder.h"
#include "imaging/JpegHeader.h"
#include "imaging/Orientation.h"
#include "imaging/OutOfMemory.h"
#include "imaging/OutputMetadata.h"
#include "imaging/PngEncoder.h"
#include "imaging/ReadFile.h"
#include "imaging/Resize.h"
#include "imaging/RunMark.h"
#include "imaging/Sharpen.h"
#include "imaging/ShrinkOnLoad.h"

namespace converter {
namespace {

using imaging::Size;
using imaging::Status;

Status FailedOn(const std::string& file, const std::string& reason) { return Status::Error(file + ": " + reason); }

// A step on the picture failed. Memory that ran out is reported for the
// output picture, whatever size the step works at (the resize, before the
// picture is turned upright, has its sides swapped).
Status StepFailed(const std::string& source, const Status& step, Size output)
{
    if (imaging::IsOutOfMemory(step))
        return FailedOn(source, imaging::NotEnoughMemory(output.width, output.height).message());
    return FailedOn(source, step.message());
}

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
    const Size asked = options.keepRatio
        ? imaging::FitWithin(upright.width, upright.height, options.width, options.height)
        : Size{options.width, options.height};
    // A fitted size is either no larger than the picture on both sides or
    // no smaller on both: the smaller of each side keeps the proportions.
    if (options.neverEnlarge)
        return {std::min(asked.width, upright.width), std::min(asked.height, upright.height)};
    return asked;
}

Status Encode(const Options& options, const imaging::Image& image, const imaging::Metadata& metadata,
              std::vector<std::uint8_t>& out)
{
    if (options.format == OutputFormat::Jpeg)
        return imaging::EncodeJpeg(image, options.quality, metadata, out);
    const imaging::PngOptions png{options.colors, options.compressionLevel};
    return imaging::EncodePng(image, png, metadata, out);
}

// What the picture says of itself when a batch run asks for its mark: it
// was made from `source`, as that file stood when it was read.
imaging::RunMark MarkFor(imaging::RunMark::Kind kind, const std::string& path, const struct stat& source,
                         const imaging::Image& image)
{
    const std::size_t slash = path.rfind('/');
    return {kind,
            slash == std::string::npos ? path : path.substr(slash + 1),
            static_cast<std::uint64_t>(source.st_size),
            std::int64_t(source.st_mtim.tv_sec) * 1000000000 + source.st_mtim.tv_nsec,
            image.width,
            image.height};
}

// The steps of Convert. `picture` follows the size of the picture being
// made, for the message when an allocation throws.
Status ConvertSteps(const Options& options, Size& picture)
{
    imaging::Decoded decoded;
    Size stored;
    // The source as it stands before it is read, for the mark and its date.
    struct stat source {};
    if ((options.mark || options.keepDate) && ::stat(options.source.c_str(), &source) != 0)
        return FailedOn(options.source, std::strerror(errno));
    {
        std::vector<std::uint8_t> data;
        if (Status read = imaging::ReadWholeFile(options.source, data); !read)
            return FailedOn(options.source, read.message());
        // A JPEG's header tells the output size before decoding, so that it
        // can be decoded no larger than needed.
        const imaging::JpegHeader header = imaging::LooksLikeJpeg(data)
            ? imaging::ReadJpegHeader(data).value_or(imaging::JpegHeader{})
            : imaging::JpegHeader{};
        const bool known = header.stored.width > 0;
        imaging::DecodeScale scale;
        if (known && options.width > 0) {
            const Size upright = Upright(header.stored, header.orientation);
            scale = imaging::ShrinkOnLoadScale(upright, TargetSize(options, upright));
        }
        picture = header.stored;
        if (Status decode = imaging::DecodeImage(data, scale, decoded); !decode)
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
    picture = target;
    if (image.width != storedTarget.width || image.height != storedTarget.height) {
        if (Status resize = imaging::Resize(image, storedTarget.width, storedTarget.height, options.filter, image);
            !resize)
            return StepFailed(options.source, resize, target);
    }
    if (orientation != 1)
        if (Status turn = imaging::MakeUpright(image, orientation, image); !turn)
            return StepFailed(options.source, turn, target);
    // A picture kept at its size keeps its pixels: sharpening it would only
    // add a halo, once more at every later run.
    const bool keptAsItIs = options.neverEnlarge && target == Upright(stored, orientation);
    if (options.sharpen && !keptAsItIs)
        if (Status sharpen = imaging::Sharpen(image); !sharpen)
            return FailedOn(options.source, sharpen.message());
    decoded.metadata = imaging::OutputMetadata(std::move(decoded.metadata), target, options.removeGps);
    if (options.mark)
        decoded.metadata.runMark = imaging::RunMarkText(MarkFor(*options.mark, options.source, source, image));

    std::vector<std::uint8_t> encoded;
    if (Status encode = Encode(options, image, decoded.metadata, encoded); !encode)
        return FailedOn(options.output, encode.message());
    const Placement placement = options.newOutput ? Placement::NewFileOnly : Placement::ReplaceTarget;
    if (Status write = WriteFileAtomically(options.output, encoded, placement, options.keepDate ? &source : nullptr);
        !write)
        return FailedOn(options.output, write.message());
    return Status::Ok();
}

} // namespace

Status Convert(const Options& options)
{
    // The codecs and the resize report a failed allocation as a status; a
    // copy made on the way between them may still throw.
    Size picture;
    try {
        return ConvertSteps(options, picture);
    } catch (const std::bad_alloc&) {
        return FailedOn(options.source, imaging::NotEnoughMemory(picture.width, picture.height).message());
    }
}

} // namespace converter
